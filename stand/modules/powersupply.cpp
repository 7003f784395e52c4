/*
 * Builds the supply's command payloads and sends them through the base module, each after a pause.
 * A command that may lower parts first passes LeaveOut, then the pause, then SendSupplyCommand,
 * which writes its outcome to the process-wide supply record and to the attached SwitchOffSteps.
 * The masks lean towards "may be on": a raise is noted before its command goes out, a lowering
 * only once SendCommand has returned without throwing. Readings leave the masks alone and are
 * decoded afterwards by Reading, from the answer the base class holds.
 */
#include "stand/modules/powersupply.h"

#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "stand/standframe.h"

#include <QDebug>

#include <vector>

// The order of commandCodes matters: a setting uses its kind as the index, a reading uses 3 +
// kind. Power (2) therefore reads with entry 5, ReadPowers.
T_M2_PowerSupply::T_M2_PowerSupply()
    : T_ORV_Module('B', standframe::AddressPowerSupply)
    , commandCodes{SetVoltages, SetCurrentLimits, SetPowerLimits, ReadVoltages, ReadCurrents, ReadPowers}
{
    StandClock::SleepMs(kCommandPauseMs);
}

T_M2_PowerSupply::~T_M2_PowerSupply() = default;

void T_M2_PowerSupply::CommandPause()
{
    StandClock::CutPoint();
    StandClock::SleepMs(kCommandPauseMs);
}

void T_M2_PowerSupply::SwitchChannels(int enable, int channelMask)
{
    // Only an enable of exactly 1 switches on; any other value, 2 as much as 0, builds a
    // switch-off.
    const std::vector<uint8_t> payload = SwitchPayload(enable == 1, channelMask);
    if (LeaveOut(payload.data(), int(payload.size())))
        return;
    CommandPause();
    // A mask without bits 0-2 gives a count of 0: the pause has been kept, but no frame is sent
    // and no mask changes.
    if (payload[1] == 0)
        return;
    if (enable == 1) {
        const int listed = channelMask & 7;
        enabledMask |= listed;
        switchedOffMask &= ~listed;
        NoteRaised(0, listed);
    }
    // For a switch-on this returns 0, so both masks stay as set above. If it throws, the lines
    // below are skipped and a channel that failed to switch off still counts as enabled.
    const int lowered = SendSupplyCommand(payload.data(), static_cast<uint16_t>(payload.size()));
    enabledMask &= ~lowered;
    switchedOffMask |= lowered;
}

std::vector<uint8_t> T_M2_PowerSupply::SwitchPayload(bool on, int channelMask)
{
    std::vector<uint8_t> payload{on ? SwitchOn : SwitchOff, 0};
    for (uint8_t channel = 0; channel < 3; ++channel) {
        if (channelMask & (1 << channel))
            payload.push_back(channel);
    }
    // The count is known only after the loop. Mask 5 switched off gives {0x21, 2, 0, 2}: two
    // entries, channels 0 and 2.
    payload[1] = static_cast<uint8_t>(payload.size() - kFirstEntry);
    return payload;
}

int T_M2_PowerSupply::LoweredParts(const uint8_t* payload, int length)
{
    if (payload == nullptr || length < kFirstEntry)
        return 0;
    const uint8_t code = payload[0];
    if (code == BdmSupplySwitch)
        return payload[1] == 0 ? supplyrecord::BdmSupply : 0;
    const int count = payload[1];
    // The count is checked before any entry is read, which keeps the loop inside the payload. A
    // SetVoltages payload of 5 bytes holds one entry, so a count of 2 returns 0.
    if ((code != SwitchOff && code != SetVoltages) || count > EntriesHeld(code, length))
        return 0;
    int lowered = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = payload + EntryAt(code, i);
        if (entry[0] >= 3)
            continue;
        const int part = 1 << entry[0];
        const bool off = code == SwitchOff || (entry[1] == 0 && entry[2] == 0);
        // A later entry can take a part back out: (1, 0, 0) followed by (1, 5, 0) first sets bit
        // 1, then clears it, and the result is 0.
        lowered = off ? lowered | part : lowered & ~part;
    }
    return lowered;
}

bool T_M2_PowerSupply::LeaveOut(const uint8_t* payload, int length) const
{
    // The code byte is read before LoweredParts looks at the length, so callers must pass at least
    // one byte.
    const uint8_t code = payload[0];
    const int parts = LoweredParts(payload, length);
    if (parts == 0 || (code != SwitchOff && code != SetVoltages && code != BdmSupplySwitch))
        return false;
    // A voltage command that raises one channel while it lowers another is no repeat.
    for (int i = 0; code == SetVoltages && i < payload[1]; ++i) {
        const uint8_t* entry = payload + EntryAt(code, i);
        if (entry[1] != 0 || entry[2] != 0)
            return false;
    }
    // In the program's end each part's 0 V and switch-off is sent once, by whichever connection, window
    // or loader sends it first: what the supply refused since the end was asked is left to the record.
    if ((parts & ~supplyrecord::RefusedInEnd(code == SetVoltages)) == 0) {
        qDebug() << "Power supply: left out, the supply refused it in the program's end already" << code << parts;
        return true;
    }
    if (switchOffSteps == nullptr || !switchOffSteps->stopAsked || !switchOffSteps->stopAsked())
        return false;
    const SwitchOffSteps& steps = *switchOffSteps;
    const int done = code == SetVoltages ? steps.zeroedDone : steps.offDone;
    const int failed = code == SetVoltages ? steps.zeroedFailed : steps.offFailed;
    // Example: parts 7 with done 3 leaves open 4. If failed lacks bit 2, channel 2 has not been
    // tried yet and the whole command is sent; if failed holds it, this is a mere repeat and
    // mayRepeat decides.
    const int open = parts & ~done;
    if (open == 0) {
        qDebug() << "Power supply: left out, the supply took it in this switch-off already" << code << parts;
        return true;
    }
    if ((open & ~failed) != 0)
        return false;
    // Without a mayRepeat callback no repeat is allowed, and the command is left out.
    if (steps.mayRepeat && steps.mayRepeat((open & supplyrecord::AllChannels) != 0))
        return false;
    qDebug() << "Power supply: a refused step is not sent again, its repeat would end past the stop's time"
             << code << open;
    return true;
}

void T_M2_PowerSupply::NoteRaised(int zeroedParts, int onParts)
{
    if (switchOffSteps == nullptr)
        return;
    // Clearing both the done and the failed bit makes the part count as untried, so LeaveOut lets
    // its next lowering through even after a stop was asked.
    switchOffSteps->zeroedDone &= ~zeroedParts;
    switchOffSteps->zeroedFailed &= ~zeroedParts;
    switchOffSteps->offDone &= ~onParts;
    switchOffSteps->offFailed &= ~onParts;
}

void T_M2_PowerSupply::NoteLowered(uint8_t code, int parts, bool confirmed)
{
    if (switchOffSteps == nullptr || parts == 0)
        return;
    // Voltages have their own pair of sets; channel switch-offs and the BDM supply share the
    // other. Each outcome moves the parts from one set of the pair to the other, so no part it
    // reports stays in both.
    int& done = code == SetVoltages ? switchOffSteps->zeroedDone : switchOffSteps->offDone;
    int& failed = code == SetVoltages ? switchOffSteps->zeroedFailed : switchOffSteps->offFailed;
    if (confirmed) {
        done |= parts;
        failed &= ~parts;
    } else {
        failed |= parts;
        done &= ~parts;
    }
}

int T_M2_PowerSupply::SendSupplyCommand(const uint8_t* payload, uint16_t length)
{
    const int parts = LoweredParts(payload, length);
    if (parts == 0) {
        SendCommand(payload, length);
        return 0;
    }
    // Whoever switched, the process keeps one record of what a failed switch-off may have left on: a
    // part this object may have switched on, or one the record holds already (another connection's),
    // unless this object saw the channel switched off since (a failed 0 V does not switch it on again).
    // A part the supply confirmed at 0 V or switched off feeds nothing, whoever had switched it on.
    try {
        SendCommand(payload, length);
    } catch (const ORV_Exception& error) {
        const int mayBeOn = poweredMask | enabledMask | (bdmMayBeOn ? supplyrecord::BdmSupply : 0);
        // Example: parts 7, mayBeOn 1, record 2 and switchedOffMask 1 give 7 & 3 & ~1 = 2, so only
        // channel 1 is reported as possibly left on.
        supplyrecord::SwitchOffFailed(parts & (mayBeOn | supplyrecord::Current().parts) & ~switchedOffMask, error);
        supplyrecord::RefusedInEnd(payload[0] == SetVoltages, parts);
        NoteLowered(payload[0], parts, false);
        // The error goes on to the caller, which then skips clearing its own masks.
        throw;
    }
    supplyrecord::SwitchedOff(parts);
    NoteLowered(payload[0], parts, true);
    return parts;
}

void T_M2_PowerSupply::SetChannelValues(int kind, uint8_t count, uint8_t channel1, int64_t value1,
                                        uint8_t channel2, int64_t value2, uint8_t channel3, int64_t value3)
{
    if (kind != Voltage && kind != CurrentLimit)
        return;

    const uint8_t channels[3] = {channel1, channel2, channel3};
    const int64_t values[3] = {value1, value2, value3};
    std::vector<uint8_t> payload{commandCodes[kind], count};
    bool fits = count <= 3;
    // A count above 3 is already unfit; the loop still stops at the three values there are, and
    // the payload built so far serves only the refusal.
    for (uint8_t i = 0; i < count && i < 3; ++i) {
        const int64_t value = values[i];
        fits = fits && value >= 0 && value / 100 <= 0xFF && (kind != Voltage || VoltageInRange(value));
        // A refused value's bytes only show in the stand error, never on the line.
        payload.push_back(channels[i]);
        // Whole units and hundredths travel separately: 1350 becomes 13 and 50. The largest value
        // the two bytes can carry is 25599 (255 and 99), but a voltage must also pass
        // VoltageInRange, which ends at 18000.
        payload.push_back(static_cast<uint8_t>(value / 100));
        payload.push_back(static_cast<uint8_t>(value % 100));
    }
    if (!fits)
        Refuse(payload.data(), static_cast<uint16_t>(payload.size()));

    if (kind == Voltage && LeaveOut(payload.data(), int(payload.size())))
        return;
    // Only nonzero voltages are noted here; a channel asked for 0 V keeps its bits until the
    // supply confirms. Channel numbers from 3 up are sent but have no mask bit.
    for (uint8_t i = 0; kind == Voltage && i < count; ++i) {
        if (channels[i] < 3 && values[i] != 0) {
            poweredMask |= 1 << channels[i];
            zeroedMask &= ~(1 << channels[i]);
            NoteRaised(1 << channels[i], 0);
        }
    }
    CommandPause();
    const int lowered = SendSupplyCommand(payload.data(), static_cast<uint16_t>(payload.size()));
    // A current limit lowers no part, so for that kind lowered is 0 and poweredMask does not
    // change.
    poweredMask &= ~lowered;
    if (kind == Voltage)
        zeroedMask |= lowered & 7;
}

void T_M2_PowerSupply::ReadChannelValues(int kind, uint8_t count, uint8_t channel1, uint8_t channel2,
                                         uint8_t channel3)
{
    if (kind != Voltage && kind != CurrentLimit && kind != Power)
        return;
    const uint8_t payload[5] = {commandCodes[3 + kind], count, channel1, channel2, channel3};
    // The array has room for three channels, so a larger count is refused with just the code and
    // count. Refuse throws, so the send below sees at most 3.
    if (count > 3)
        Refuse(payload, 2);

    CommandPause();
    SendCommand(payload, static_cast<uint16_t>(2 + count));
}

int T_M2_PowerSupply::Reading(int kind, int entry) const
{
    const int at = 2 * entry;
    // Both bytes of the entry must lie within the received data: entry 2 uses bytes 4 and 5 and
    // needs a length of at least 6. A failed exchange has length 0, so every entry then reads 0.
    if (entry < 0 || at + 1 >= AnswerDataLength())
        return 0;
    return Steps(kind, AnswerData()[at], AnswerData()[at + 1]);
}

void T_M2_PowerSupply::RequestSupplyVoltage()
{
    CommandPause();
    SendCommand({0x01});
}

void T_M2_PowerSupply::EnableBdmController(uint8_t on)
{
    const uint8_t payload[2] = {BdmSupplySwitch, on};
    if (LeaveOut(payload, 2))
        return;
    CommandPause();
    // The BDM controller feeds the unit on the BDM plug ("Питание Блока от BDM").
    if (on != 0) {
        bdmMayBeOn = true;
        NoteRaised(0, supplyrecord::BdmSupply);
    }
    // Switching on lowers nothing, so the flag set above survives; only a confirmed switch-off
    // clears it.
    if (SendSupplyCommand(payload, 2) & supplyrecord::BdmSupply)
        bdmMayBeOn = false;
}
