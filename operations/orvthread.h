#pragma once
// The stand worker thread: executes the windows' text commands one per 100 ms pass and answers in text.

#include "operations/operationorv.h"
#include "operations/standprotocol.h"
#include "platform/syncedthread.h"

#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class ORVThread : public SyncedThread
{
    Q_OBJECT

public:
    explicit ORVThread(QObject* parent = nullptr);
    ~ORVThread() override;

    // Set by the main window around the firmware loaders: the loop then only sleeps.
    std::atomic<bool> suspended{false};
    // Set by the loop once it has taken a suspension up and touches the stand no more; cleared by
    // whoever sets `suspended`, who can then tell a thread that sleeps from one still inside an exchange.
    std::atomic<bool> parked{false};

    // The thread's stand operations. The loop makes them when it starts, on its own thread, so that
    // whoever starts it does not wait for their making (the supply's pause, the log's opening); asked
    // for before that (a thread not started yet, or stopped by force before it made them), they are
    // made by the caller.
    OperationORV& Operation();
    // Its owner is going: every wait for the unit ends at once from now on (OperationORV::EndUnitWaits),
    // in operations made later too; the commands still waiting are done. Any thread; never waits.
    void EndUnitWaits();
    // Whether EndUnitWaits has been called: the owner is going (a window's close has begun). Any thread.
    bool UnitWaitsEnded() const { return unitWaitsEnd.load(); }
    // The switch-off's time after the stop (OperationORV::SetStopSwitchOffMs) for the stop that follows;
    // set before the stop is sent. Any thread.
    void SetStopSwitchOffMs(uint64_t ms) { stopSwitchOffMs = ms; }

    static constexpr uint32_t kPassMs = 100;
    // The stop of the loop's own wait between passes: a type of its own, so that a watch of the stand
    // clock tells that wait from those of a turn-on or a handler routine.
    struct StopRequest {
        const ORVThread* thread;
        bool operator()() const { return thread->stopAsked.load(); }
    };

    // For whoever must know that what it sent has been done: whether commands still wait, and how
    // many passes of the loop have ended (a command taken is done when its pass ends).
    bool CommandsWaiting();
    quint64 PassesEnded() const { return passesEnded.load(); }
    // How many commands it has received, and how many of them it has carried out, in the order
    // received, whether they went through or failed: a command failed is counted before its pass says
    // the error, so that whoever looks at what the command left (the record of the supply) when that
    // answer comes finds it there. A command sent is done once CommandsDone() reaches CommandsReceived()
    // as it was right after the send; those the stop dropped are never done. Any thread.
    quint64 CommandsReceived() const { return commandsReceived.load(); }
    quint64 CommandsDone() const { return commandsDone.load(); }
    // How many polls of the unit's values have begun: a window whose setting takes effect at the
    // unit's next poll waits for one to begin after its setting was taken.
    quint64 ValuesPollsBegun() const { return valuesPollsBegun.load(); }
    // How many of them have ended.
    quint64 ValuesPollsEnded() const { return valuesPollsEnded.load(); }
    // Whether the loop has taken the stop: from then on what it says is its switch-off's (a poll under
    // way when the stop was asked says its own before). Any thread.
    bool StopTaken() const { return stopRequested.load(); }

    // The "ERROR " answer for a stand error (its numbers, then its fields: standprotocol::StandErrorAnswer),
    // and its text alone. source: the work it came in.
    static QString ErrorAnswer(const ORV_Exception& error,
                               standprotocol::ErrorSource source = standprotocol::ErrorSource::Command);
    // A stand error as a switch-off's problem says it: the one line of who failed with its numbers
    // (standfault::ErrorLine), in the language of the thread that asks.
    static QString ErrorDescription(const ORV_Exception& error);

    // For a stop that had to be forced: the loop has ended, so its stand operations are free for the
    // calling thread, which switches the unit off with them as the stop asked it (all: the "ALL" of a
    // connection without unit, every supply path off; else, or with a unit, 0 V, the unit type's
    // clear routine and every channel the connection powered). Every step is tried; empty when all
    // went through, else the first stand error's text. The exchange log is this thread's for the
    // switch-off only (when no other connection holds it), and free for the next connection after.
    QString SwitchOffAfterStop(bool all);

public slots:
    void orv_receive_command(QString command);

signals:
    void orv_out_data(QString answer);
    // The node-id search of a connection is at its attempt-th try of attempts.
    void connect_progress(int attempt, int attempts);
    // The stand operations the loop made have no exchange log ("Unable to create log."): only the
    // window thread may say so in a box, and its owner says it where its close rule holds the box.
    void logRefused();
    // The identification of the connection's unit at nodeId is at its attempt-th try (from 2).
    void identify_progress(int nodeId, int attempt, int attempts);

protected:
    void run() override;

private:
    void ProcessCommand(const QString& text);
    void Poll();
    void PollOnce();
    void ProcessConnect(const QString& rest, bool seriesSupply, bool viaM3, bool highPower);
    // The unit command: the unit model and its handlers, refused for a node id that is none.
    void ProcessUnit(const QString& rest);
    // A supply that the connection switched off for volts outside the range of the unit it found,
    // said to the owner as an error answer in words.
    void SayRangeSwitchOff();
    // What the "ERROR " answer to a unit command says whose node id is none (not 0, outside 1 to 127).
    static QString NodeIdRefusedText(uint nodeId);
    // The error of the handler routine just run: a stand module's failure recorded in it first (its
    // caught ones too), else the error the routine's wrapper kept; null when there was none.
    std::unique_ptr<ORV_Exception> TakeRoutineError();
    void ReportHandlerError(standprotocol::ErrorSource source);
    // Runs a handler routine whose answer (answer(), read once it has run) goes to the window. Every
    // routine that answers passes here: when a stand module failed in it, whoever caught the failure
    // and made a value of it, the window gets the stand's error alone, no answer. A unit's own error
    // (the gateway said that the unit did not answer) comes just before the answer, which holds what
    // the handler made of the unit's silence and what it read before it: the window takes that answer
    // as all that was read, and what it lacks stands no longer.
    void AnswerRoutine(standprotocol::ErrorSource source, const std::function<void()>& routine,
                       const std::function<QString()>& answer);

    QStringList commands;
    // Made once (Operation); published to the stop of orv_receive_command, which must not wait for it.
    std::once_flag operationMade;
    std::unique_ptr<OperationORV> operation;
    std::atomic<OperationORV*> madeOperation{nullptr};
    // A stop asked before the operations were made: they take it up when they are.
    std::atomic<bool> stopAsked{false};
    // The same for the end of the unit's waits (EndUnitWaits).
    std::atomic<bool> unitWaitsEnd{false};
    std::atomic<uint64_t> stopSwitchOffMs{OperationORV::kStopSwitchOffMs};
    int powerCountdown = 20;
    int valuesCountdown = 10;
    QString unitName;
    std::atomic<bool> stopRequested{false};
    std::atomic<quint64> passesEnded{0};
    std::atomic<quint64> commandsReceived{0};
    std::atomic<quint64> commandsDone{0};
    std::atomic<quint64> valuesPollsBegun{0};
    std::atomic<quint64> valuesPollsEnded{0};
    bool powerInfoOn = false;
    bool valuesOn = false;
    bool timerOn = false;
    // The work of this pass under way: a stand error that ends the pass came in it.
    standprotocol::ErrorSource working = standprotocol::ErrorSource::Command;
    // A standard lock, so that the thread sanitizer sees the hand-off (Qt's locks are invisible to it).
    std::mutex commandLock;
};
