// The stand operations' switch-off: every step tried once, a step that went through not sent again
// after a stop, a refused one again while the stop's time allows; in the program's end, not again at
// all.
#include "operations/operationorv.h"

#include "stand/orv_exception.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"

#include <QDebug>

struct OperationORV::SwitchOffRun
{
    T_M2_PowerSupply::SwitchOffSteps supply;
    quint32 done = 0;
    quint32 failed = 0;
    // The thread's waited stand time (StandClock::ThreadWaitedMs) when this switch-off first saw the
    // stop; UINT64_MAX before.
    uint64_t stopSeenAtMs = UINT64_MAX;
    // Whether the stop is asked (the program's end counts as one); the stand time spent since is counted
    // from the first time it is.
    bool SeesStop(const OperationORV& op)
    {
        if (!op.stopHandlers.load() && !supplyrecord::EndAsked())
            return false;
        if (stopSeenAtMs == UINT64_MAX)
            stopSeenAtMs = StandClock::ThreadWaitedMs();
        return true;
    }
};

// Opens the switch-off's record of its steps, unless a switch-off that encloses this one has.
class OperationORV::SwitchOffScope
{
public:
    explicit SwitchOffScope(OperationORV& operation)
        : op(operation)
        , outermost(operation.switchOffRun == nullptr)
    {
        if (!outermost)
            return;
        run.SeesStop(op);
        // In the program's end every step is tried once over all of this connection's switch-offs: what
        // another module refused in an earlier one (a search's cut turn-on, then the release's) is not
        // sent again (the supply's own commands: T_M2_PowerSupply::LeaveOut).
        if (supplyrecord::EndAsked())
            run.failed = op.endRefusedSteps;
        run.supply.stopAsked = [this] { return run.SeesStop(op); };
        run.supply.mayRepeat = [this](bool channels) {
            return op.RepeatFits(channels ? 0 : kOtherRepeatReserveMs);
        };
        op.switchOffRun = &run;
        op.powerSupply.SetSwitchOffSteps(&run.supply);
    }
    ~SwitchOffScope()
    {
        if (!outermost)
            return;
        if (supplyrecord::EndAsked())
            op.endRefusedSteps = run.failed;
        op.powerSupply.SetSwitchOffSteps(nullptr);
        op.switchOffRun = nullptr;
    }
    SwitchOffScope(const SwitchOffScope&) = delete;
    SwitchOffScope& operator=(const SwitchOffScope&) = delete;

private:
    OperationORV& op;
    const bool outermost;
    SwitchOffRun run;
};

bool OperationORV::RepeatFits(uint64_t reserveMs) const
{
    if (switchOffRun == nullptr || !switchOffRun->SeesStop(*this))
        return true;
    // The program's end leaves what the stand refused to the next start, which says it: a repeat would
    // only hold the end (the system gives it seconds) and the log's last lines behind it.
    if (supplyrecord::EndAsked())
        return false;
    const uint64_t spentMs = StandClock::ThreadWaitedMs() - switchOffRun->stopSeenAtMs;
    return spentMs + T_M2_PowerSupply::kCommandPauseMs + reserveMs <= stopSwitchOffMs.load();
}

bool OperationORV::SwitchOffStep(SwitchOffStepBit step, FirstStandError& first, const std::function<void()>& command)
{
    if (switchOffRun != nullptr && switchOffRun->SeesStop(*this)) {
        if ((switchOffRun->done & step) != 0) {
            qDebug() << "Switch-off: left out, it went through in this switch-off already" << quint32(step);
            return false;
        }
        if ((switchOffRun->failed & step) != 0 && !RepeatFits(kOtherRepeatReserveMs)) {
            qDebug() << "Switch-off: a failed step is not tried again, its repeat would end past the stop's time"
                     << quint32(step);
            return false;
        }
    }
    const bool ok = first.Try(command);
    if (switchOffRun != nullptr) {
        switchOffRun->done = ok ? switchOffRun->done | step : switchOffRun->done & ~step;
        switchOffRun->failed = ok ? switchOffRun->failed & ~step : switchOffRun->failed | step;
    }
    return true;
}

void OperationORV::ReleaseM3(FirstStandError& first)
{
    uint8_t zeros[6] = {};
    SwitchOffStep(StepM3PowerLoad, first, [&] { m3.Sync(SYNC_POWER_LOAD, 2, zeros); });
    SwitchOffStep(StepM3Test, first, [&] { m3.Sync(SYNC_TEST, 2, zeros); });
    SwitchOffStep(StepM3Contact, first, [&] { m3.Sync(SYNC_CONTACT, 6, zeros); });
    SwitchOffStep(StepM3Grounding, first, [&] { m3.SetGrounding(0); });
}

void OperationORV::SwitchOffBlock(int mode, quint16 V, quint16 L)
{
    using PS = T_M2_PowerSupply;
    // A switch-off tries every step whatever fails on the way: a silent gateway or a module error
    // must never keep the supply's channels from 0 V and off. The first error is raised at the end.
    // Nor does a stop cut its settle pauses, which protect the unit. Inside a turn-on or a routine
    // that the stop cuts, the stop's own switch-off follows and takes every step again: there the
    // pause the stop came in ends at its length, and no further step begins.
    const StandClock::SettledSteps steps;
    // Once a stop is asked, a switch-off of every path right after a complete one, with nothing sent to
    // the stand between (a turn-on cut in its own first switch-off, then the stop's), would only take
    // the same settle pauses again.
    // In the program's end, one that the stand refused in part is not taken again either: each of its
    // steps has been tried once.
    const bool triedInEnd = supplyrecord::EndAsked() && triedInEndAtExchange == ORV_Library::Exchanges();
    if (mode == TURN_OFF && stopHandlers.load() && (AllOffSinceLastExchange() || triedInEnd)) {
        qDebug() << "TurnOnBlock(): TURN_OFF - every path is off or tried in the program's end, nothing was sent since";
        if (handlerRoutines == 0)
            supplyOn = false;
        return;
    }
    const SwitchOffScope run(*this);
    FirstStandError first;
    first.Try([&] { powerSupply.EnableBdmController(0); });
    SwitchOffStep(StepTerminator, first, [&] { gateway.EnableTerminator(1); });
    qDebug().nospace() << "TurnOnBlock(): " << ModeName(mode) << " (" << V << ", " << L << ")";
    lastTurnOnMode = mode;
    // The supply switch stays on through a supply path change that a handler makes inside a powered
    // connection (RestoreVoltage brings the volts back); every other switch-off switches it off.
    if (handlerRoutines == 0)
        supplyOn = false;

    switch (mode) {
    case TURN_OFF: {
        // Each settle pause lets what its step switched off come to rest before the next step: a step
        // whose part was known off already (confirmed off by this connection, not asked up since)
        // switched nothing, and its pause would only hold the end (SettlePause).
        const bool loadOn = m4.LineMayBeOn(T_M4_Module::LineLoad);
        SwitchOffStep(StepM4Load, first, [&] { m4.SendLoadWord(0); });
        SettlePause(loadOn);
        const bool m4SupplyOn = m4.LineMayBeOn(T_M4_Module::LineSupply);
        const bool channelsFeed = powerSupply.ChannelsMayFeed() != 0;
        const uint64_t beforeSupply = ORV_Library::Exchanges();
        first.Try([&] { SetThree(PS::Voltage, 0, 0, 0); });
        first.Try([&] { SwitchAll(false); });
        // Supply commands that were left out (refused in the program's end already) switched nothing.
        const bool supplySent = ORV_Library::Exchanges() != beforeSupply;
        SwitchOffStep(StepM4Supply, first, [&] { m4.SendSupplyWord(0); });
        SettlePause(m4SupplyOn || (channelsFeed && supplySent));
        const bool connected = m1.PowerMayBeConnected();
        SwitchOffStep(StepM1Power, first, [&] { m1.SetPowerConnection(0); });
        SettlePause(connected);
        switch (CurrentSupplyPath.load()) {
        case SupplyViaM3:
            qDebug() << "Power off M3";
            ReleaseM3(first);
            break;
        case SupplyViaM1:
            qDebug() << "Power off M1";
            SwitchOffStep(StepM1Power, first, [&] { m1.SetPowerConnection(0); });
            break;
        case SupplyViaM1AndM3:
            qDebug() << "Power off M1+M3";
            ReleaseM3(first);
            SwitchOffStep(StepM1Power, first, [&] { m1.SetPowerConnection(0); });
            break;
        default:
            qDebug() << "Power off - no disconnection necessary.";
            break;
        }
        // A supply step that failed above gets its second chance here.
        first.Try([&] { SwitchOffPoweredChannels(); });
        // After a failed step the old path stays, so that the next switch-off opens it again.
        if (!first.Failed()) {
            CurrentSupplyPath = SupplyNone;
            allOffAtExchange = ORV_Library::Exchanges();
        }
        if (supplyrecord::EndAsked())
            triedInEndAtExchange = ORV_Library::Exchanges();
        break;
    }
    case TURN_OFF_BHUMRA_SPECIFIC:
        CurrentSupplyPath = SupplyViaM3;
        first.Try([&] { SwitchAll(false); });
        SwitchOffStep(StepM4Load, first, [&] { m4.SendLoadWord(0); });
        SwitchOffStep(StepM4Supply, first, [&] { m4.SendSupplyWord(0); });
        SwitchOffStep(StepM3Grounding, first, [&] { m3.SetGrounding(0); });
        ReleaseM3(first);
        break;
    case TURN_OFF_SELTA_SPECIFIC:
        CurrentSupplyPath = SupplyViaM1AndM3;
        first.Try([&] { SwitchAll(false); });
        SwitchOffStep(StepM4Load, first, [&] { m4.SendLoadWord(0); });
        SwitchOffStep(StepM4Supply, first, [&] { m4.SendSupplyWord(0); });
        SwitchOffStep(StepM1Power, first, [&] { m1.SetPowerConnection(0); });
        ReleaseM3(first);
        break;
    default:
        break;
    }
    first.Rethrow();
}

void OperationORV::SettlePause(bool switchedSomething)
{
    if (switchedSomething)
        Pause(kSettleMs);
}

bool OperationORV::AllOffSinceLastExchange() const
{
    return allOffAtExchange == ORV_Library::Exchanges();
}

void OperationORV::SwitchOffPoweredChannels()
{
    const StandClock::WholeWaits whole;
    const SwitchOffScope run(*this);
    FirstStandError first;
    ZeroAndSwitchOff(powerSupply.PoweredChannels(), powerSupply.EnabledChannels(), first);
    first.Rethrow();
}

void OperationORV::ZeroAndSwitchOff(int zeroed, int switchedOff, FirstStandError& first)
{
    if (zeroed != 0) {
        uint8_t listed[3] = {};
        uint8_t count = 0;
        for (uint8_t channel = 0; channel < 3; ++channel) {
            if (zeroed & (1 << channel))
                listed[count++] = channel;
        }
        first.Try([&] {
            powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, count, listed[0], 0, listed[1], 0, listed[2], 0);
        });
    }
    if (switchedOff != 0)
        first.Try([&] { powerSupply.SwitchChannels(0, switchedOff); });
}

void OperationORV::SwitchOffLeftOnParts()
{
    const StandClock::WholeWaits whole;
    const SwitchOffScope run(*this);
    const supplyrecord::State left = supplyrecord::Current();
    FirstStandError first;
    const int channels = left.parts & supplyrecord::AllChannels;
    ZeroAndSwitchOff(channels, channels, first);
    if (left.parts & supplyrecord::BdmSupply)
        first.Try([&] { powerSupply.EnableBdmController(0); });
    first.Rethrow();
}

void OperationORV::AsOneSwitchOff(const std::function<void()>& steps)
{
    const StandClock::WholeWaits whole;
    const SwitchOffScope run(*this);
    steps();
}

void OperationORV::SwitchOffUnit()
{
    // One switch-off: after a stop, the clear routine's switch-off of every path and the last look at the
    // powered channels send again only what the stand refused before them, while the stop's time allows.
    AsOneSwitchOff([this] {
        FirstStandError first;
        first.Try([&] { SetVoltage(0); });
        first.Try([&] { TurnOff(); });
        first.Try([&] { SwitchOffPoweredChannels(); });
        first.Rethrow();
    });
}
