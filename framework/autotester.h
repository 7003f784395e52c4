#pragma once
// The base of every automatic tester: a thread that connects and powers the unit, runs the
// selected test activities in order, reports progress, status lines and result tables, puts
// questions to the technician in the window thread, and always switches the unit off at the end.

#include "platform/paintedwait.h"
#include "framework/reportsaver.h"
#include "operations/unitidentity.h"
#include "platform/syncedthread.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ORV_Exception;
class OperationORV;
class ReportCourier;
class QDialog;
class QWidget;

// What a part of a test that takes readings after waits gives back: its verdict, or CutShort when a
// cancel cut one of its waits short. CutShort is no verdict: the readings would be taken at the
// wrong time, so the caller reports nothing and its test ends at once. A part never says "cut" with
// a bool, an out-parameter or an empty optional, so a cut wait cannot pass for a failed reading.
// (A wait itself, GenericAutotester::Sleep, only says whether it ran its whole time.)
enum class [[nodiscard]] Verdict { Passed, Failed, CutShort };

constexpr Verdict VerdictOf(bool passed)
{
    return passed ? Verdict::Passed : Verdict::Failed;
}

// Folds a part's verdict into the verdict so far (*passed stays true while every part passed); false
// when the part was cut short, and then *passed is left as it was.
[[nodiscard]] inline bool KeepVerdict(Verdict verdict, bool* passed)
{
    if (verdict == Verdict::CutShort)
        return false;
    *passed = *passed && verdict == Verdict::Passed;
    return true;
}

class GenericAutotester : public SyncedThread
{
    Q_OBJECT

public:
    // One test of a tester. Held by value in the tester subclass; the list only refers to it.
    class GenericAutotestActivity
    {
    public:
        // The test body: false when the run cannot go on (the technician cancelled, or the unit
        // cannot be tested further).
        virtual bool Run() = 0;

        QString name;
        bool selected = true;
        bool isOption = false;
        // 2 not run, 0 passed, 1 failed.
        int status = 2;
        GenericAutotester* owner = nullptr;

    protected:
        // Never deleted through the base: the subclass owns its activities as members.
        ~GenericAutotestActivity() = default;
    };

    // How a run ended; only Completed can be a passed run. The ends before the first test and a stand
    // error give the run no verdict. Every run that the thread ends says so in one last line of its
    // own, "Overall test result: " and passed, failed or no verdict (ReportRunVerdict).
    // AnotherUnitType: the unit named itself as another type when it was connected, and no test ran.
    // NameUnread: a node answered the search but its name could not be read (the unit did not tell
    // its type), and no test ran.
    enum class Outcome {
        NotRun,
        Running,
        Completed,
        Cancelled,
        EndedByTest,
        StandError,
        ForcedStop,
        AnotherUnitType,
        NoUnitAnswered,
        NameUnread,
    };

    GenericAutotester(const QString& deviceName, const QString& serialText, QObject* parent = nullptr,
                      const QString& nodeIdText = QString());
    ~GenericAutotester() override;

    // The unit type a run judges the unit's name against: the device name left of its last "-".
    static QString TestedType(const QString& deviceName);

    // Window thread.
    QStringList GetTestNames() const;
    QStringList GetOptionNames() const;
    QList<bool> GetTestSelection() const;
    QList<bool> GetOptionSelection() const;
    QList<int> GetTestStatuses() const;
    void ApplySelection(const QList<bool>& tests, const QList<bool>& options);
    void SetReportSaver(ORV_report_saver* saver);
    // Asks a running tester to end: the cancel request, pending questions answered "no", the
    // connection search cut short. The run then switches the unit off on its way out.
    void RequestStop();
    // The window's own cancel (its question, then the stop), which an operator box's "Cancel test"
    // takes: the box blocks the window's button. Without one, that button stops the run at once.
    void SetCancelRoute(std::function<void()> route) { cancelRoute = std::move(route); }
    // While held, a question the run puts waits unshown (the window asks one of its own meanwhile);
    // it is shown once released, unless the stop has answered it. Window thread.
    void HoldQuestions(bool held);
    // Whether a question of the run waits, unshown, for the hold to end. Window thread.
    bool QuestionWaits() const { return questionWaiting; }
    // Ends a running tester: RequestStop, then a wait of waitMs at most for the run's end (its
    // switch-off included). A run still going then is not ended: the wait goes on, painted on the
    // window thread, and StopOutlastsBound says so; only a run that has not ended lastResortMs later
    // still (a thread stuck in the stand library) is terminated, said in the window and the log, and
    // the unit switched off from here.
    void Stop(unsigned long waitMs = kStopWaitMs, unsigned long lastResortMs = StopLastResortMs());
    // Once the run has ended (its own end or the stop's): the record of the supply says that the unit
    // may still be powered after the run's switch-off.
    bool UnitLeftPowered() const;
    Outcome RunOutcome() const { return outcome.load(); }
    // What the run's overall line said, once the run has ended (None before and while it runs).
    enum class OverallVerdict { None, Passed, Failed, NoVerdict };
    OverallVerdict RunVerdict() const { return runVerdict.load(); }
    // The run visited every activity without cancel, stand error or a body that ended it.
    bool RunCompleted() const { return outcome.load() == Outcome::Completed; }

    // Services for the test bodies (tester thread): every line, table and status of a test goes
    // through them. Once a stand module failed during the test (the connection's record of stand
    // faults), each of them ends the test instead: it raises that module's error.
    void AddLine(const QString& text);
    void AddTable(const ORVTable& table);
    void AddStatus(const QString& text, bool ok);
    void AddResult(const QString& text, bool ok);
    // A test's result line ("Overall test result: test passed."), as AddResult. A result, and all the
    // test gives after it, is held until the test's stand work is over and the run has judged what the
    // stand did meanwhile: then it is shown, or, when the stand failed, the result is dropped and the
    // test has no verdict. So a test shows one result, never a verdict and "no verdict" both.
    void AddTestResult(const QString& text, bool ok);
    // "Result: test passed." (held as AddTestResult holds it) and the parameters line.
    void ReportResult(bool passed, int volts, bool alsoStatus);
    // The end of a test that gives no verdict because the stand could not do what the test asks: each
    // reason, then "Result: no verdict.", to the report and in red to the window, and the parameters
    // line as ReportResult writes it. The activity's status stays 2: no verdict, and no passed run.
    void ReportNoVerdict(const QStringList& reasons, int volts);
    // A test's own summary, "Test result: test passed." (or failed), held as AddTestResult holds it.
    // The words are a test's, never the run's: the run ends with its own overall line.
    void ReportTestSummary(bool passed);
    double GetPowerConsumption();
    double GetCurrentConsumption();
    void ConnectUnit(int volts);
    void Repower(int volts, quint8 nodeId, const QString& firmwareText);
    bool IsCancelled() const;
    // The stop request of the tester's own waits: a type of its own, so that a watch of the stand
    // clock tells them from the waits inside a stand exchange.
    struct CancelRequest {
        const GenericAutotester* tester;
        bool operator()() const { return tester->IsCancelled(); }
    };
    // A wait in slices that look at the cancel request; false when it was cut short by it. A body
    // whose wait was cut returns false at once, with no verdict: its readings would be taken at the
    // wrong time. A caller that goes on anyway says why a cut wait cannot change a verdict there.
    [[nodiscard]] bool Sleep(uint32_t ms);
    void WaitUserResponse(const QString& message);
    bool AskUser(const QString& question);
    bool WaitKeysTestParams(QString& params);
    // The unit's switch-off: what the tester puts back, the clear routine, then 0 V. The run calls it in
    // SwitchOffWhole, which goes on to the supply's channels whatever it raised.
    virtual void PowerOff();

    // The fixed wait for the thread in Stop, in real milliseconds: the stop's bound.
    static constexpr unsigned long kStopWaitMs = 10000;
    // How long (stand clock) and how often at least a failed switch-off is tried again, and the
    // pause between the attempts. An attempt is begun only when, as long as the longest one so far,
    // it ends within that time.
    static constexpr uint32_t kSwitchOffRetryMs = 6000;
    static constexpr int kSwitchOffMinAttempts = 3;
    static constexpr uint32_t kSwitchOffRetryPauseMs = 250;
    // Once a stop is asked, the switch-off's attempts are counted against the stop alone: an attempt
    // is begun only when it ends within this much stand time from the stop (no minimum number), so
    // that the stop ends well within half of its bound whatever the stand refuses.
    static constexpr uint32_t kStopSwitchOffMs = 4000;
    // What a retry of the supply's part alone is expected to take before one was timed: three of the
    // supply's commands, each after its pause of 500 ms.
    static constexpr uint32_t kSupplyRetryMs = 1500;
    // How long after the bound a run that has still not ended is waited for before its thread is ended
    // by force: the last resort for a thread stuck inside the stand library, far beyond anything the
    // stand's own refusals and late answers take.
    static constexpr unsigned long kStopLastResortMs = windowthread::kLastResortMs;
    static unsigned long StopLastResortMs() { return windowthread::LastResortMs(); }
    // Tests of the last resort shorten it.
    static void SetStopLastResortMs(unsigned long ms) { windowthread::SetLastResortMs(ms); }

    OperationORV* operation = nullptr;
    bool selfPower = false;
    bool skipIdentification = false;
    bool m3Supply = false;
    bool highPower = false;
    uint serial = 0;
    QString deviceName;
    QString deviceType;
    QString reportedName;
    // What the connection's reply says of the unit with the serial number (Identified, when
    // identification is skipped).
    ReplyKind unitReply = ReplyKind::Identified;
    quint8 unitNodeId = 0;
    QString firmware;
    // The node id the connection takes in place of the search (0: it searches the serial number):
    // only a node id from 1 to 127, never a byte's cut of another number.
    uint nodeId = 0;
    int supplyVoltage = 48;
    QList<GenericAutotestActivity*> activities;
    uint subProgress = 0;
    uint progress = 0;
    uint readyDelayMs = 0;

signals:
    void ProgressChanged(int progress);
    // The connection's search for the serial number is at its attempt-th try of attempts.
    void SearchProgress(int attempt, int attempts);
    // The identification of the unit at nodeId is at its attempt-th try of attempts (from 2).
    void IdentifyProgress(int nodeId, int attempt, int attempts);
    void TestFinished();
    // Emitted by Stop on the thread that stops the run (the window's): the run has not ended within
    // the stop's bound and is waited for, or (at the last resort) was ended by force; text says which.
    void StopOutlastsBound(QString text);
    // Every test's status (GetTestStatuses), each time a test has ended and once more at the run's end.
    void TestStatusesChanged(QList<int> statuses);
    void TestFactorChanged(QString factor);
    // Emitted by this class alone (AddLine, AddTable, AddStatus), so that no test's output passes by
    // the judgement of what the stand did.
    void TestStringAdded(QString teststring, QPrivateSignal);
    void TestTableAdded(ORVTable testtable, QPrivateSignal);
    void TestFactorStatusAdded(QString testtable, bool status, QPrivateSignal);
    // Restarts the report of the run in the window thread (the writer lives there).
    void ReportResetRequested(QString serialnumber, QString fwversion);
    // Report pieces wait for the writer (internal: carries nothing, the pieces wait behind a lock).
    void ReportPiecesWaiting();

public slots:
    void RefreshProgress();

private slots:
    void WaitUserResponseSlot(QString message);
    bool AskUserSlot(QString questiontext);
    bool WaitKeysTestParamsSlot(QString& params);
    void CancelTestSlot();
    void StartTestSlot();
    // Window thread: answers the question the tester thread waits on, if it still does.
    void AnswerPendingQuestion();

protected:
    void run() override;

private:
    struct Question;
    // One report signal on its way to the writer.
    struct ReportPiece {
        enum Kind { TestName, Line, Table, Reset } kind = Line;
        QString text;
        QString second;
        ORVTable table;
    };

    // After the connection, before the tested type's supply: the outcome that ends the run (no unit
    // answered the serial number, a node answered but its name could not be read, or the unit named
    // itself as another type), with the reason in the window and the report; Running when the tests
    // may go on.
    Outcome RefuseConnectedUnit();
    // The run's one overall line, at its end, from its outcome and the tests' verdicts: passed when it
    // completed and every selected test passed; failed when a test failed and no cancel or stand error
    // cut the run; no verdict otherwise.
    void ReportRunVerdict();
    // The overall line of a run whose thread a stop ended by force: "no verdict", unless the run had
    // said its own before.
    void ReportForcedStopVerdict();
    // Hands the connection's search and identification progress on as SearchProgress and
    // IdentifyProgress (tester thread, once the stand operations are made).
    void ForwardSearchProgress();
    // Makes the tested type's unit model and sets its supply.
    void PrepareUnit(int volts);
    // "Parameters: supply voltage 48 volt." after a test's result line.
    QString ParametersLine(int volts) const;
    // One piece of a test's output held behind its result (AddTestResult).
    struct HeldPiece {
        enum Kind { Line, Table, Status } kind = Line;
        QString text;
        ORVTable table;
        bool ok = true;
        // A piece of the result itself: dropped when the stand failed before the test's end.
        bool result = false;
    };
    // Whether this is the tester thread while a test runs.
    bool InRunningTest() const;
    // Whether the running test's output is held behind its result.
    bool HoldsTestOutput() const;
    // The start of a result of the running test: what the test gave since its last result is shown.
    void StartResult();
    // A result line of the running test (and its status line when withStatus): held, and held with it
    // whatever the test gives after it; shown at once outside a test.
    void AddResultPiece(const QString& text, bool ok, bool withStatus);
    // The end of a test's stand work: its held output shown, the result's own pieces only when the
    // stand did not fail (resultStands).
    void ReleaseHeldOutput(bool resultStands);
    // The activity that was running when a stand error or a forced stop cut the run short gets no
    // verdict (status 2); its index, -1 when none was running.
    int NoVerdictForCutTest();
    // The end of a run that a stand error cut short before or in a test: what failed in plain words
    // with the error's numbers, the cut test's own "no verdict" line, the overall line.
    void ReportStandFailure(const ORV_Exception& error, int cut);
    // After a stand error: the switch-off tried again (BestEffortPowerOff), then what the stand failed
    // to do at the end and whether the unit's supply is off. switchOffError: the error of the run's own
    // switch-off after its tests, which the tests' verdicts outlive (null when the error came before
    // or in a test).
    // triedMs: the stand time the run's own switch-off, just tried, took (0 when none was tried).
    void SwitchOffAfterStandError(const ORV_Exception* switchOffError, uint64_t triedMs = 0);
    // Raises the first stand module error recorded since the tests began, while a test runs on this
    // thread.
    void EndTestIfStandErred();
    // Switches the unit off after a run that did not end its own way, trying again with short
    // pauses while a module fails; every error is caught. triedMs: how long a switch-off just tried
    // took (0: none was), which makes the first attempt a retry as well. The last attempt's error when
    // one was made and none succeeded, null otherwise.
    std::unique_ptr<ORV_Exception> BestEffortPowerOff(uint64_t triedMs = 0);
    // Whether another attempt of the switch-off, as long as longestMs and after its pause, ends within
    // its time: the stop's (kStopSwitchOffMs from the stop) once one is asked, else the retries' own
    // (at least kSwitchOffMinAttempts, then within kSwitchOffRetryMs from beginMs). Stand clock.
    bool SwitchOffAttemptFits(int attempt, uint64_t beginMs, uint64_t longestMs) const;
    // Waits up to ms for the run's end (painted on the window thread, handing report pieces over
    // meanwhile elsewhere); whether it ended.
    bool AwaitRunEnd(unsigned long ms);
    // After the run's switch-off: when the record of the supply holds a part left on, says that the
    // unit may still be powered (the window, the report and the event log); whether it did.
    bool TellIfLeftPowered();
    // The run's own switch-off: the tester's (PowerOff), then every channel the connection powered (the
    // supply switch, a test supply) to 0 V and off, tried even when the tester's failed; the first
    // stand error is raised at the end.
    void SwitchOffWhole();
    // The switch-off of a run stopped by force (tester thread ended), then its stand operations gone.
    void SwitchOffAfterForcedStop();
    void DeleteOperation();
    bool Ask(int kind, const QString& text, QString* params);
    // Shows an operator box until one of its own buttons answers it; its "Cancel test" (added here)
    // takes the window's cancel, and the box comes back when the technician keeps the test. The
    // button that answered; null when the stop answered the question meanwhile.
    QAbstractButton* ExecOperatorBox(QMessageBox& box, QMessageBox::StandardButton escape);
    bool QuestionsClosed();
    void Answer(const std::shared_ptr<Question>& question);
    void AnswerPendingQuestionsNo();
    // The report signals' way to the writer: a piece waits behind the report lock, and the writer's
    // thread takes it up before the emitting thread goes on (at once when that is the writer's own).
    void HandToReport(ReportPiece piece);
    // Window thread: writes the waiting pieces to the current writer (drops them without one).
    void DeliverReportPieces();
    friend class ReportCourier;

    QDialog* paramsDialog = nullptr;
    bool paramsResult = false;
    // The writer and the pieces on their way to it, shared by the tester and the window thread.
    mutable std::mutex reportMutex;
    ORV_report_saver* reportSaver = nullptr;
    std::vector<ReportPiece> reportPieces;
    // Set while the pieces are kept for the thread that waits for their sender.
    std::atomic<bool> reportPiecesHeld{false};
    // Takes the blocking call in the window thread: a named slot of an object of the tester's own,
    // connected once, so no connection object ever changes hands between the threads.
    std::unique_ptr<QObject> reportCourier;
    bool cancel = false;
    bool stopRequested = false;
    // The stand time of the first stop request (StandClock::NowMs), -1 before one.
    std::atomic<int64_t> stopAskedMs{-1};
    mutable std::mutex cancelMutex;
    // The run's operations as a stop reaches them (RequestStop): published by the run once made, taken
    // back before they are deleted; stopsReaching counts the stops reaching them just now.
    std::atomic<OperationORV*> stoppable{nullptr};
    std::atomic<int> stopsReaching{0};
    std::atomic<Outcome> outcome{Outcome::NotRun};
    std::atomic<OverallVerdict> runVerdict{OverallVerdict::None};
    // The index of the activity whose Run is under way; -1 between activities.
    std::atomic<int> runningActivity{-1};
    // The running test's output since its first result (tester thread only).
    std::vector<HeldPiece> heldPieces;
    bool holdingTestOutput = false;

    std::mutex questionMutex;
    std::condition_variable questionAnswered;
    std::shared_ptr<Question> pendingQuestion;
    // After Stop every question is answered "no" at once.
    bool questionsClosed = false;
    // The question box or dialog on screen, closed by Stop (window thread only).
    QPointer<QWidget> openQuestion;
    // Window thread only: the route of an operator box's "Cancel test" (SetCancelRoute), and a
    // question that came while questions were held (HoldQuestions).
    std::function<void()> cancelRoute;
    bool questionsHeld = false;
    bool questionWaiting = false;
};
