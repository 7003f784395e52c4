#include "operations/orvthread.h"

#include "operations/textnumbers.h"
#include "operations/standprotocol.h"

#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standfault.h"

#include <QDebug>

namespace protocol = standprotocol;

ORVThread::ORVThread(QObject* parent)
    : SyncedThread(parent)
{
}

OperationORV& ORVThread::Operation()
{
    std::call_once(operationMade, [this] {
        operation = std::make_unique<OperationORV>();
        // Passed on in this thread: the connection's relay object is made and used here, and the
        // signal's receivers get it queued as any other of this thread's signals.
        connect(operation.get(), &OperationORV::search_progress, this, &ORVThread::connect_progress,
                Qt::DirectConnection);
        connect(operation.get(), &OperationORV::identify_progress, this, &ORVThread::identify_progress,
                Qt::DirectConnection);
        madeOperation = operation.get();
        // Both sides look after they have written (sequentially consistent): a stop that did not
        // see the operations yet is seen here.
        if (stopAsked.load())
            operation->AskStop();
        if (unitWaitsEnd.load())
            operation->EndUnitWaits();
    });
    return *operation;
}

void ORVThread::EndUnitWaits()
{
    unitWaitsEnd = true;
    if (OperationORV* const made = madeOperation.load())
        made->EndUnitWaits();
}

ORVThread::~ORVThread()
{
    // The owner ends the loop first; this only makes sure nothing runs on a destroyed object.
    if (isRunning()) {
        stopRequested = true;
        wait();
    }
}

void ORVThread::orv_receive_command(QString command)
{
    const bool stop = command.startsWith(protocol::kTerminate);
    std::lock_guard<std::mutex> lock(commandLock);
    // What was asked before the stop and is not yet done is not done any more: whoever asked is
    // going away, and the stop switches off whatever was done. Done still, a supply switched on just
    // before a window closed kept that window waiting for seconds. The unit's announcement stays, so
    // that the stop switches the unit off as its type does (its channel to 0 V, its clear routine).
    if (stop) {
        QStringList dropped;
        for (int i = commands.size() - 1; i >= 0; --i) {
            if (protocol::ReadCommand(commands.at(i)).kind != protocol::CommandKind::Unit)
                dropped.prepend(commands.takeAt(i));
        }
        if (!dropped.isEmpty())
            qDebug() << "Dropped before the stop:" << dropped;
        // A stop must not wait behind a connection search that can take minutes, nor behind a turn-on
        // or a values cycle: it ends their waits now, and the queued command then switches the unit
        // off.
        stopAsked = true;
        if (OperationORV* const made = madeOperation.load())
            made->AskStop();
        // The loop's own wait between passes asks stopAsked.
        StandClock::WakeWaits();
    }
    commands.append(command);
    ++commandsReceived;
}

void ORVThread::run()
{
    // Made here, before the loop's priority is raised, so that its log writer keeps the ordinary one.
    const bool making = madeOperation.load() == nullptr;
    // The technician is told as when the operations were made with the thread, by the owner, queued
    // into its thread.
    if (!Operation().IsLogging() && making)
        emit logRefused();
    setPriority(QThread::TimeCriticalPriority);
    stopRequested = false;
    for (;;) {
        while (suspended.load()) {
            parked = true;
            // A parked worker waits for its owner, not for the stand.
            const StandClock::IdleWaits idle;
            StandClock::SleepMs(kPassMs);
            if (stopRequested.load()) {
                qDebug() << "Thread termination request accepted.";
                return;
            }
        }

        QString command;
        bool taken = false;
        {
            std::lock_guard<std::mutex> lock(commandLock);
            if (!commands.isEmpty()) {
                command = commands.takeFirst();
                taken = true;
            }
        }

        bool failed = false;
        // What the stand did before this pass was said then (an error answer of its own).
        Operation().StandFaults().Restart();
        working = protocol::ErrorSource::Command;
        try {
            if (taken) {
                // Counted on the way out too, before the catch below says the command's error.
                struct Done {
                    std::atomic<quint64>& count;
                    ~Done() { ++count; }
                } done{commandsDone};
                ProcessCommand(command);
            }
            // After the stop has switched the unit off, nothing may touch it again; once it is asked,
            // whoever reads the polls is going away, and a supply reading would only hold the stop up.
            if (!stopRequested.load() && !stopAsked.load())
                Poll();
        } catch (const ORV_Exception& error) {
            failed = true;
            emit orv_out_data(ErrorAnswer(error, working));
        }
        // A stand module that failed in this pass and that no answer has said yet (a unit's line
        // set-up that caught the gateway's failure and went on) is said now: whoever caught it, the
        // window learns that the stand failed. The thread's own catch has said its error already.
        if (const std::unique_ptr<ORV_Exception> unsaid = Operation().StandFaults().First()) {
            Operation().StandFaults().Restart();
            if (!failed)
                emit orv_out_data(ErrorAnswer(*unsaid, protocol::ErrorSource::Command));
        }

        // Once the stop is asked the next pass follows at once: it takes the stop, and the unit's
        // switch-off begins without a pass's wait before it.
        // The wait between passes waits for the next command: on the stand's clock it counts only where
        // a command came meanwhile and waited behind it, not the passes in which the worker idles while
        // its owner's thread takes its time (StandClock::IdleWaits).
        if (!failed) {
            const StandClock::IdleWaits idle([this] { return CommandsWaiting(); });
            StandClock::SleepMs(kPassMs, StopRequest{this});
        }
        ++passesEnded;
        if (stopRequested.load())
            break;
    }
    qDebug() << "Thread termination request accepted.";
}

bool ORVThread::CommandsWaiting()
{
    std::lock_guard<std::mutex> lock(commandLock);
    return !commands.isEmpty();
}

QString ORVThread::ErrorAnswer(const ORV_Exception& error, standprotocol::ErrorSource source)
{
    return protocol::StandErrorAnswer(error, source);
}

QString ORVThread::ErrorDescription(const ORV_Exception& error)
{
    return standfault::ErrorLine(error);
}

QString ORVThread::SwitchOffAfterStop(bool all)
{
    // The connection has ended: its exchange log goes to the next one as soon as this switch-off is
    // over, whether it went through or the thread is kept to try again. A try after another
    // connection has ended is logged too, when no other holds the log by then.
    Operation().TakeLog();
    QString problem;
    try {
        if (all && unitName.isEmpty())
            Operation().TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
        else
            Operation().SwitchOffUnit();
    } catch (const ORV_Exception& error) {
        problem = ErrorDescription(error);
    }
    Operation().GiveUpLog();
    return problem;
}

std::unique_ptr<ORV_Exception> ORVThread::TakeRoutineError()
{
    // The handler wrappers catch their stand errors so that the thread goes on; the window still
    // has to see them. A stand module's error that the handler caught itself (and answered with what it
    // made of the module's silence) counts first: the connection recorded it as it was raised.
    std::unique_ptr<ORV_Exception> error = Operation().TakeHandlerError();
    std::unique_ptr<ORV_Exception> fault = Operation().StandFaults().First();
    Operation().StandFaults().Restart();
    if (fault == nullptr && error != nullptr && OperationORV::IsStandModuleError(*error))
        return error;
    return fault != nullptr ? std::move(fault) : std::move(error);
}

void ORVThread::ReportHandlerError(standprotocol::ErrorSource source)
{
    if (const std::unique_ptr<ORV_Exception> error = TakeRoutineError())
        emit orv_out_data(ErrorAnswer(*error, source));
}

void ORVThread::AnswerRoutine(standprotocol::ErrorSource source, const std::function<void()>& routine,
                              const std::function<QString()>& answer)
{
    // Only what fails in this routine counts against its answer; what failed before it in this pass (a
    // step that caught its module's failure and went on) is taken first, to be said with it, never
    // dropped by the routine's own watch.
    const std::unique_ptr<ORV_Exception> earlier = Operation().StandFaults().First();
    const protocol::ErrorSource earlierSource = working;
    Operation().StandFaults().Restart();
    working = source;
    routine();
    working = protocol::ErrorSource::Command;
    const std::unique_ptr<ORV_Exception> error = TakeRoutineError();
    const bool standFailed = error != nullptr && OperationORV::IsStandModuleError(*error);
    // The stand's failure is said once in a pass: the first one, as what the routine could not take
    // too when the stand failed in it as well.
    if (earlier != nullptr)
        emit orv_out_data(ErrorAnswer(*earlier, standFailed ? source : earlierSource));
    // The values a failed stand could not take are none: what the handler put in their place (a 0, a
    // "FALSE", an "ERR") would stand in the window as the unit's reading.
    if (standFailed) {
        if (earlier == nullptr)
            emit orv_out_data(ErrorAnswer(*error, source));
        return;
    }
    // The unit's failure first: the answer it cut short follows, and the window shows only what that
    // holds (a values text that ends at the failed read would leave the fields after it as they were).
    if (error != nullptr)
        emit orv_out_data(ErrorAnswer(*error, source));
    emit orv_out_data(answer());
}

void ORVThread::ProcessCommand(const QString& text)
{
    using protocol::CommandKind;
    const protocol::Command command = protocol::ReadCommand(text);
    switch (command.kind) {
    case CommandKind::Check:
        emit orv_out_data(protocol::CheckAnswer(Operation().CheckConnection()));
        // A check that the stand failed answers 0: the answer itself says it.
        Operation().StandFaults().Restart();
        break;
    case CommandKind::Connect:
        ProcessConnect(command.rest, false, false, false);
        break;
    case CommandKind::ConnectHighPower:
        ProcessConnect(command.rest, false, false, true);
        break;
    case CommandKind::ConnectSeries:
        ProcessConnect(command.rest, true, false, false);
        break;
    case CommandKind::ConnectM3:
        ProcessConnect(command.rest, false, true, false);
        break;
    case CommandKind::Terminate:
        stopRequested = true;
        powerInfoOn = false;
        Operation().SetStopSwitchOffMs(stopSwitchOffMs.load());
        if (!unitName.isEmpty()) {
            qDebug() << "Manual test special ORV_THREAD termiante requested";
            // 0 V and the clear routine, each tried whatever the other did, then every channel
            // the connection powered back to 0 V and off.
            Operation().SwitchOffUnit();
        } else {
            qDebug() << "Generic ORV_THREAD termiante requested";
            qDebug() << QStringLiteral("Requested for '") + command.rest + QStringLiteral("'");
            if (command.rest.contains(protocol::kAll)) {
                qDebug() << "OperationORV turn off request";
                Operation().TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
            } else {
                // A window whose unit was refused: what its supply switch fed goes back to 0 V and
                // off, also when the stop cut the switch's own 0 V.
                Operation().SwitchOffPoweredChannels();
            }
        }
        break;
    case CommandKind::SetVoltage: {
        // Volts beyond every field would read as 0 V: refused with a word, the supply as it was.
        const QString refused = FieldsRefusal(command.rest, {"Voltage"});
        if (!refused.isEmpty()) {
            emit orv_out_data(protocol::ErrorAnswer(refused));
            break;
        }
        const uint volts = protocol::Number(command.rest);
        Operation().SwitchVoltage(volts);
        SayRangeSwitchOff();
        powerInfoOn = volts != 0;
        break;
    }
    case CommandKind::Unit:
        ProcessUnit(command.rest);
        break;
    case CommandKind::Stop:
        valuesOn = false;
        timerOn = false;
        break;
    case CommandKind::SetParameters:
        Operation().StandFaults().Restart();
        Operation().SetParameters(command.rest);
        valuesOn = true;
        valuesCountdown = 10;
        ReportHandlerError(protocol::ErrorSource::Command);
        break;
    case CommandKind::Request:
        AnswerRoutine(
            protocol::ErrorSource::Request, [&] { Operation().RequestInfo(command.rest); },
            [this] { return protocol::RequestAnswer(Operation().GetAnswerText()); });
        break;
    case CommandKind::Timer:
        timerOn = true;
        AnswerRoutine(
            protocol::ErrorSource::Timer, [this] { Operation().TimerInfo(); },
            [this] { return protocol::TimerAnswer(Operation().GetAnswerText()); });
        break;
    case CommandKind::None:
        break;
    }
}

void ORVThread::ProcessUnit(const QString& rest)
{
    // The node id after the name's last blank; a name alone is a unit without a node.
    const QString refused =
        rest.contains(QLatin1Char(' ')) ? FieldsRefusal(rest.section(QLatin1Char(' '), -1), {"Node id"}) : QString();
    if (!refused.isEmpty()) {
        emit orv_out_data(protocol::ErrorAnswer(refused));
        return;
    }
    const protocol::UnitFields unit = protocol::ReadUnitFields(rest);
    // 0 is a unit without a node; any other number must be a node id, or a byte's cut of it
    // ("298" as 42) would address another unit.
    if (unit.nodeId != 0 && !IsNodeId(unit.nodeId)) {
        qDebug() << "Unit command refused, NodeID outside 1 to 127:" << rest;
        emit orv_out_data(protocol::ErrorAnswer(NodeIdRefusedText(unit.nodeId)));
        return;
    }
    unitName = unit.unitName;
    Operation().CreateBlock(unitName, static_cast<quint8>(unit.nodeId));
}

void ORVThread::SayRangeSwitchOff()
{
    const QString said = Operation().TakeRangeSwitchOff();
    if (!said.isEmpty())
        emit orv_out_data(protocol::SupplySwitchedOffAnswer(said));
}

QString ORVThread::NodeIdRefusedText(uint nodeId)
{
    return tr("NodeID %1 is no CAN node id (1 to 127): no unit is addressed.").arg(nodeId);
}

void ORVThread::ProcessConnect(const QString& rest, bool seriesSupply, bool viaM3, bool highPower)
{
    // A serial number or volts beyond every field would read as 0: no unit is connected, with a word.
    // So would one that is no whole number ("x", "-1", "48.5"): each field is taken whole.
    QString refused = TextNumbersRefusal(rest);
    if (refused.isEmpty())
        refused = FieldsRefusal(rest, {"Serial number", "Volts", "Node id"});
    if (!refused.isEmpty()) {
        emit orv_out_data(protocol::ErrorAnswer(refused));
        emit orv_out_data(protocol::ConnectAnswer(UnitIdentity()));
        return;
    }
    const protocol::ConnectFields fields = protocol::ReadConnectFields(rest);
    Operation().StandFaults().Restart();
    // A node found before is confirmed for the serial number, as a run confirms it, or searched past.
    const UnitIdentity unit =
        Operation().ConnectUnit(fields.serial, fields.volts, seriesSupply, viaM3, highPower, fields.nodeId);
    // A search, a name or a version read that a stand module failed says nothing of the unit: the
    // module's error comes first, so that the reply's "no unit", "name unread" or a version of "--" is
    // not the only word.
    if (const std::unique_ptr<ORV_Exception> fault = Operation().StandFaults().First()) {
        Operation().StandFaults().Restart();
        emit orv_out_data(ErrorAnswer(*fault));
    }
    // Before the reply, which ends the owner's search: a launch that waits for it has heard this too.
    SayRangeSwitchOff();
    emit orv_out_data(protocol::ConnectAnswer(unit));
    powerInfoOn = true;
}

void ORVThread::Poll()
{
    // A poll under way when the stop is asked ends at its next wait or stand command: its readings
    // are nobody's any more, and the switch-off waits behind it.
    StandClock::RunCutByStop([this] { return stopAsked.load(); }, [this] { PollOnce(); });
}

void ORVThread::PollOnce()
{
    if (timerOn) {
        AnswerRoutine(
            protocol::ErrorSource::Timer, [this] { Operation().TimerInfo(); },
            [this] { return protocol::TimerAnswer(Operation().GetAnswerText()); });
    }
    // Once the owner is going, the supply's readings are nobody's, as after the stop: their pauses would
    // only hold up what the owner still waits for (a setting put back at the next values poll). None
    // begins, and one under way ends at its next pause or command, the rest of this pass's poll with it.
    if (powerInfoOn && !unitWaitsEnd.load() && --powerCountdown <= 0) {
        powerCountdown = 20;
        working = protocol::ErrorSource::Supply;
        StandClock::RunCutByStop([this] { return stopAsked.load() || unitWaitsEnd.load(); },
                                 [this] { emit orv_out_data(protocol::SupplyAnswer(Operation().GetPowerSupplyInfo())); });
    }
    if (valuesOn && --valuesCountdown <= 0) {
        valuesCountdown = 10;
        ++valuesPollsBegun;
        AnswerRoutine(
            protocol::ErrorSource::Values,
            [this] {
                Operation().GetTestValues();
                ++valuesPollsEnded;
            },
            [this] { return protocol::ValuesAnswer(Operation().GetAnswerText()); });
    }
}
