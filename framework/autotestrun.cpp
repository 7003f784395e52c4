#include "framework/autotester.h"

#include "framework/switchoffnotice.h"
#include "framework/unitregistry.h"
#include "framework/unitreply.h"

#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standfault.h"
#include "stand/supplyrecord.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

// The run of an automatic test and its judgement: the connection, the tests in order, the verdict of
// each test against what the stand did meanwhile, and the switch-off at the end.

// ---- services for the test bodies ----

// Every line, table and verdict of a test passes here first (the signals that carry them can be
// emitted by this class alone): once the stand has failed during a test, nothing more that the test
// measured, caught or concluded is shown, and the run goes on as after any stand error.
void GenericAutotester::EndTestIfStandErred()
{
    if (!InRunningTest() || operation == nullptr)
        return;
    if (const std::unique_ptr<ORV_Exception> fault = operation->StandFaults().First())
        fault->raise();
}

bool GenericAutotester::InRunningTest() const
{
    return runningActivity.load() >= 0 && QThread::currentThread() == this;
}

bool GenericAutotester::HoldsTestOutput() const
{
    return holdingTestOutput && InRunningTest();
}

void GenericAutotester::AddLine(const QString& text)
{
    EndTestIfStandErred();
    if (HoldsTestOutput())
        heldPieces.push_back({HeldPiece::Line, text, {}, true, false});
    else
        emit TestStringAdded(text, QPrivateSignal());
}

void GenericAutotester::AddTable(const ORVTable& table)
{
    EndTestIfStandErred();
    if (HoldsTestOutput())
        heldPieces.push_back({HeldPiece::Table, QString(), table, true, false});
    else
        emit TestTableAdded(table, QPrivateSignal());
}

void GenericAutotester::AddStatus(const QString& text, bool ok)
{
    EndTestIfStandErred();
    if (HoldsTestOutput())
        heldPieces.push_back({HeldPiece::Status, text, {}, ok, false});
    else
        emit TestFactorStatusAdded(text, ok, QPrivateSignal());
}

void GenericAutotester::AddResultPiece(const QString& text, bool ok, bool withStatus)
{
    EndTestIfStandErred();
    if (!InRunningTest()) {
        emit TestStringAdded(text, QPrivateSignal());
        if (withStatus)
            emit TestFactorStatusAdded(text, ok, QPrivateSignal());
        return;
    }
    holdingTestOutput = true;
    heldPieces.push_back({HeldPiece::Line, text, {}, ok, true});
    if (withStatus)
        heldPieces.push_back({HeldPiece::Status, text, {}, ok, true});
}

void GenericAutotester::StartResult()
{
    EndTestIfStandErred();
    // A test that does stand work after its result (a clean-up, a last exchange, its next step) could
    // still find the stand failing: its result waits for the end of that work, and so does all it gives
    // meanwhile, in its order. A step's result is shown once the test comes to its next result (the
    // stand did not fail in between), the last one once the test is over.
    if (InRunningTest())
        ReleaseHeldOutput(true);
}

void GenericAutotester::ReleaseHeldOutput(bool resultStands)
{
    std::vector<HeldPiece> pieces;
    pieces.swap(heldPieces);
    holdingTestOutput = false;
    for (const HeldPiece& piece : pieces) {
        // What the test read and showed before the stand failed stays; its verdict does not.
        if (piece.result && !resultStands)
            continue;
        switch (piece.kind) {
        case HeldPiece::Line: emit TestStringAdded(piece.text, QPrivateSignal()); break;
        case HeldPiece::Table: emit TestTableAdded(piece.table, QPrivateSignal()); break;
        case HeldPiece::Status: emit TestFactorStatusAdded(piece.text, piece.ok, QPrivateSignal()); break;
        }
    }
}

void GenericAutotester::AddTestResult(const QString& text, bool ok)
{
    StartResult();
    AddResultPiece(text, ok, true);
}

void GenericAutotester::AddResult(const QString& text, bool ok)
{
    AddLine(text);
    AddStatus(text, ok);
}

void GenericAutotester::ReportResult(bool passed, int volts, bool alsoStatus)
{
    const QString line = tr("Result: ") + (passed ? tr("test passed") : tr("test failed")) + QStringLiteral(".");
    StartResult();
    AddResultPiece(line, passed, alsoStatus);
    AddResultPiece(ParametersLine(volts), true, false);
}

void GenericAutotester::ReportNoVerdict(const QStringList& reasons, int volts)
{
    for (const QString& reason : reasons)
        AddResult(reason, false);
    StartResult();
    AddResultPiece(tr("Result: ") + tr("no verdict") + QStringLiteral("."), false, true);
    AddResultPiece(ParametersLine(volts), true, false);
}

void GenericAutotester::ReportTestSummary(bool passed)
{
    AddTestResult(tr("Test result: ") + (passed ? tr("test passed") : tr("test failed")) + QStringLiteral("."), passed);
}

void GenericAutotester::ReportRunVerdict()
{
    const Outcome end = outcome.load();
    bool anyRun = false;
    bool anyFailed = false;
    bool allPassed = true;
    for (const GenericAutotestActivity* activity : activities) {
        if (!activity->selected || activity->isOption)
            continue;
        anyRun = true;
        anyFailed = anyFailed || activity->status == 1;
        allPassed = allPassed && activity->status == 0;
    }
    OverallVerdict verdict = OverallVerdict::NoVerdict;
    if ((end == Outcome::Completed || end == Outcome::EndedByTest) && anyFailed)
        verdict = OverallVerdict::Failed;
    else if (end == Outcome::Completed && anyRun && allPassed)
        verdict = OverallVerdict::Passed;
    const QString words = verdict == OverallVerdict::Passed   ? tr("test passed")
                          : verdict == OverallVerdict::Failed ? tr("test failed")
                                                       : tr("no verdict");
    // Noted before it is said: a stop that ends this thread by force meanwhile adds no second line
    // (ReportForcedStopVerdict).
    runVerdict = verdict;
    AddResult(tr("Overall test result: ") + words + QStringLiteral("."), verdict == OverallVerdict::Passed);
}

void GenericAutotester::ReportForcedStopVerdict()
{
    // The thread is gone: its held output and its test's state are no more, so the line goes out as
    // the run's last, straight to the window and the report. A run that had said its own keeps it.
    OverallVerdict none = OverallVerdict::None;
    if (!runVerdict.compare_exchange_strong(none, OverallVerdict::NoVerdict))
        return;
    const QString line = tr("Overall test result: ") + tr("no verdict") + QStringLiteral(".");
    emit TestStringAdded(line, QPrivateSignal());
    emit TestFactorStatusAdded(line, false, QPrivateSignal());
}

QString GenericAutotester::ParametersLine(int volts) const
{
    return tr("Parameters: ") + tr("supply voltage ") + QString::number(volts) + tr(" volt.");
}

void GenericAutotester::ConnectUnit(int volts)
{
    if (operation == nullptr)
        return;
    qDebug() << "Self-power:" << (selfPower ? "true" : "false");
    firmware = tr("Unknown");
    unitReply = ReplyKind::Identified;
    if (skipIdentification) {
        reportedName = deviceType;
        unitNodeId = 0;
    } else {
        const UnitIdentity unit = operation->ConnectUnit(serial, volts, selfPower, m3Supply, highPower, nodeId);
        const QString rangeSwitchOff = operation->TakeRangeSwitchOff();
        if (!rangeSwitchOff.isEmpty())
            AddStatus(rangeSwitchOff, false);
        operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
        // The connection gives no verdict, and the run looks at a cancel before its first test.
        (void)Sleep(500);
        firmware = unit.version;
        reportedName = unit.name;
        unitReply = unit.Kind();
        // The connection gives a node id (1 to 127) or none; a run without one ends before its tests.
        unitNodeId = IsNodeId(unit.nodeId) ? static_cast<quint8>(unit.nodeId) : 0;
    }
    // The report starts over with the unit's firmware once a unit answered. Without one it stays as
    // the run began it: no unit test started when the search ended, and no unit has a firmware; nor
    // has one whose identification the stand failed (RefuseConnectedUnit says so). A run that reads no
    // version (identification skipped) keeps the one its window gave the report, as acquired.
    if (unitReply != ReplyKind::NoUnit && !operation->StandFailed())
        emit ReportResetRequested(QString::number(serial), skipIdentification ? QString() : firmware);
}

void GenericAutotester::ForwardSearchProgress()
{
    // A search for a serial number that no unit answers takes minutes: the window says what it does.
    connect(operation, &OperationORV::search_progress, this, &GenericAutotester::SearchProgress, Qt::DirectConnection);
    // As do the retries of a name or version read (70 s when every one fails), in the connection and
    // in a test that reads them.
    connect(operation, &OperationORV::identify_progress, this, &GenericAutotester::IdentifyProgress,
            Qt::DirectConnection);
}

void GenericAutotester::PrepareUnit(int volts)
{
    operation->CreateBlock(deviceType, unitNodeId);
    operation->SetVoltage(volts);
    // As after the connection: a cut wait here is seen before the first test starts.
    (void)Sleep(500);
}

GenericAutotester::Outcome GenericAutotester::RefuseConnectedUnit()
{
    // A passed report certifies the unit with the serial number it is filed under, as the tested type,
    // whichever tests were selected, and the main window cannot make sure of either on every path (a
    // restart, a type or serial typed by hand, nothing acquired). What the connection read decides
    // before any test and before the tested type's supply and lines are set: a serial number that no
    // unit answered gets no verdict at all (the tests would judge whatever unit stands there), nor does
    // a unit that did not tell its type (no name, or an empty one) or named itself as another type.
    // Where identification is skipped the tests are the only guard.
    if (skipIdentification)
        return Outcome::Running;
    // The connection is judged as a test is: a stand module that failed in the search or in a read of
    // the name or the version leaves the unit unjudged, whatever was read before or after it (a
    // version the stand could not read is no version of the unit).
    if (const std::unique_ptr<ORV_Exception> fault = operation->StandFaults().First()) {
        ReportStandFailure(*fault, -1);
        return Outcome::StandError;
    }
    if (unitReply == ReplyKind::NoUnit) {
        AddResult(tr("Error: no unit with serial number %1 answered; no test is run.").arg(serial), false);
        return Outcome::NoUnitAnswered;
    }
    if (unitReply == ReplyKind::NameUnread) {
        // The main window says the same words of the same reply.
        AddResult(tr("Error: %1 No test is run.").arg(unitreply::ProblemText(unitReply, QString::number(serial))),
                  false);
        return Outcome::NameUnread;
    }
    const AnnouncedName announced = JudgeAnnouncedName(deviceType, reportedName);
    if (announced.type != AnnouncedType::Other)
        return Outcome::Running;
    AddResult(tr("Error: the unit names itself %1, not the tested type %2; no test is run.")
                  .arg(announced.name, deviceType),
              false);
    return Outcome::AnotherUnitType;
}

void GenericAutotester::Repower(int volts, quint8 node, const QString& firmwareText)
{
    if (operation == nullptr)
        return;
    emit ReportResetRequested(QString::number(serial), firmwareText);
    operation->CreateBlock(deviceType, node);
    operation->SetVoltage(volts);
}

// ---- the run ----

void GenericAutotester::run()
{
    progress = 0;
    subProgress = 0;
    {
        // A stop that came before the thread got going still counts.
        std::lock_guard<std::mutex> lock(cancelMutex);
        cancel = stopRequested;
    }
    outcome = Outcome::Running;
    runVerdict = OverallVerdict::None;
    heldPieces.clear();
    holdingTestOutput = false;
    // Set once the tests are over and judged: a stand error from here on is the switch-off's, begun at
    // that stand time.
    bool switchingOff = false;
    uint64_t switchOffBeganMs = 0;
    try {
        // The waits of the run itself judge nothing: a cancel that cuts one short is seen before the
        // next test starts.
        (void)Sleep(100);
        // Made outside any lock a stop takes: the making pauses for the supply. A stop that came
        // before they were published is the cancel looked at below, before anything they can wait for.
        operation = new OperationORV(nullptr);
        stoppable = operation;
        // A stand module that fails inside a handler routine ends the run as any stand error does: the
        // test it cut has no verdict, rather than failing the unit on the zeros the module left.
        operation->RaiseStandModuleErrors(true);
        ForwardSearchProgress();
        if (!operation->IsLogging())
            AddStatus(OperationORV::LogRefusedText(), false);
        Outcome refused = Outcome::Running;
        if (!IsCancelled()) {
            ConnectUnit(supplyVoltage);
            progress = 1;
            RefreshProgress();
            // A stop during the connection ends the run there: the search it cut judges no unit, and
            // nothing of the unit is set up after it (no lines, no voltage); only the switch-off follows.
            if (!IsCancelled())
                refused = RefuseConnectedUnit();
            if (refused == Outcome::Running && !IsCancelled()) {
                // The connection was judged (RefuseConnectedUnit): the tests are judged against what
                // the stand does from here on. Once a module fails in a test, the test sends nothing
                // more nor waits (whoever caught the failure): the run goes on to its switch-off,
                // whole, and says the stand's failure.
                operation->StandFaults().Restart();
                operation->StandFaults().EndWorkOnFault(true);
                PrepareUnit(supplyVoltage);
                AddStatus(tr("Connected to the unit. ") + QString::number(supplyVoltage) + tr(" V."), true);
                if (Sleep(500) && selfPower)
                    (void)Sleep(5000);
                if (readyDelayMs > 100) {
                    AddStatus(tr("Waiting for the device to get ready for testing") + QStringLiteral(" (")
                                  + QString::number(readyDelayMs) + tr(" ms") + QStringLiteral(")..."),
                              true);
                }
                (void)Sleep(readyDelayMs);
            }
        }
        // A stopped run starts no tests: what follows is its switch-off.
        if (!IsCancelled())
            qDebug() << "Tests started";

        const bool ended = refused != Outcome::Running;
        const int count = ended ? 0 : activities.size();
        bool visitedAll = !ended;
        for (int i = 0; i < count; ++i) {
            // Never backwards: the connection's first percent stays until the first test is done.
            progress = qMax(progress, static_cast<uint>(i * 100 / count));
            subProgress = 0;
            RefreshProgress();
            if (IsCancelled()) {
                visitedAll = false;
                break;
            }
            GenericAutotestActivity* activity = activities.at(i);
            if (!activity->selected || activity->isOption) {
                (void)Sleep(100);
                continue;
            }
            emit TestFactorChanged(activity->name);
            runningActivity = i;
            const bool goOn = activity->Run();
            // A test that caught the stand's failure and said nothing after it is judged here; then
            // its result, held until now, is shown.
            EndTestIfStandErred();
            if (!goOn && IsCancelled() && holdingTestOutput) {
                // A cancel cut the test's work after its last result: the test has no verdict, and
                // nothing of it comes after the stop.
                heldPieces.clear();
                holdingTestOutput = false;
                activity->status = 2;
            }
            ReleaseHeldOutput(true);
            runningActivity = -1;
            emit TestStatusesChanged(GetTestStatuses());
            if (!goOn) {
                visitedAll = false;
                outcome = Outcome::EndedByTest;
                break;
            }
            (void)Sleep(100);
        }
        if (visitedAll) {
            progress = 100;
            subProgress = 0;
            RefreshProgress();
        }
        // A cancel that came while the last test ran still makes this no complete run.
        if (ended)
            outcome = refused;
        else if (IsCancelled())
            outcome = Outcome::Cancelled;
        else if (visitedAll)
            outcome = Outcome::Completed;
        // The switch-off (and what a tester puts back before it) is never cut by the stop.
        const StandClock::WholeWaits switchOff;
        switchingOff = true;
        switchOffBeganMs = StandClock::NowMs();
        SwitchOffWhole();
        TellIfLeftPowered();
    } catch (const ORV_Exception& error) {
        qDebug() << "Exception caught!";
        // The first module that failed is the one to name, whoever caught its error and whatever was
        // raised after it.
        const std::unique_ptr<ORV_Exception> fault = operation->StandFaults().First();
        const ORV_Exception& first = fault != nullptr ? *fault : error;
        if (switchingOff) {
            // The tests were over and judged: their verdicts and the run's outcome stay. The switch-off
            // just tried counts as an attempt of its retries.
            SwitchOffAfterStandError(&first, std::max<uint64_t>(1, StandClock::NowMs() - switchOffBeganMs));
        } else {
            outcome = Outcome::StandError;
            // The stand failed, not the unit: the test it cut short has no verdict, whatever the test
            // had set and shown before, and the tests that ran before it keep theirs.
            const int cut = NoVerdictForCutTest();
            ReleaseHeldOutput(false);
            ReportStandFailure(first, cut);
            SwitchOffAfterStandError(nullptr);
        }
    }
    // The run's last line, once whatever the switch-off said: one per run, in the window and the
    // report alike.
    ReportRunVerdict();
    DeleteOperation();
    emit TestStatusesChanged(GetTestStatuses());
    emit TestFinished();
}

int GenericAutotester::NoVerdictForCutTest()
{
    const int cut = runningActivity.exchange(-1);
    if (cut < 0 || cut >= activities.size())
        return -1;
    activities.at(cut)->status = 2;
    return cut;
}

void GenericAutotester::ReportStandFailure(const ORV_Exception& error, int cut)
{
    // Said plainly, with the module's own numbers beside: which module failed, that the unit was not
    // judged, and which test it cut.
    if (cut >= 0) {
        AddResult(standfault::RunStandErrorLine(error, standfault::RunStep::Test, activities.at(cut)->name), false);
        AddResult(tr("Result: ") + tr("no verdict") + QStringLiteral("."), false);
    } else {
        AddResult(standfault::RunStandErrorLine(error, standfault::RunStep::BeforeTests), false);
    }
}

void GenericAutotester::SwitchOffAfterStandError(const ORV_Exception* switchOffError, uint64_t triedMs)
{
    const std::unique_ptr<ORV_Exception> cleanUpError = BestEffortPowerOff(triedMs);
    // Said once the switch-off is over, with what the record of the supply then holds. The run's own
    // switch-off is the step that failed even when the attempts after it failed as well.
    if (switchOffError != nullptr)
        AddResult(standfault::RunStandErrorLine(*switchOffError, standfault::RunStep::SwitchOff), false);
    else if (cleanUpError != nullptr)
        AddResult(standfault::RunStandErrorLine(*cleanUpError, standfault::RunStep::CleanUp), false);
    TellIfLeftPowered();
}

std::unique_ptr<ORV_Exception> GenericAutotester::BestEffortPowerOff(uint64_t triedMs)
{
    if (operation == nullptr)
        return nullptr;
    // The supply must not stay on after a failed run. A module that failed once often answers the
    // next time, so the switch-off is tried again with short pauses, a few attempts at least, each
    // begun only when it ends within the retries' time on the stand's clock; once a stop is asked,
    // within the stop's. A cancel does not cut an attempt short, nor does the stop cut a wait of it.
    const StandClock::WholeWaits switchOff;
    const uint64_t beginMs = StandClock::NowMs();
    // What the attempts took so far (the switch-off just tried counts as a whole one): the longest is
    // what the next of its kind is expected to take.
    uint64_t wholeMs = triedMs;
    uint64_t supplyMs = kSupplyRetryMs;
    FirstStandError last;
    const int tried = triedMs > 0 ? 1 : 0;
    for (int attempt = 1 + tried;; ++attempt) {
        // The first attempt is the whole switch-off. A retry is the whole one again as long as a stop
        // that came as it began would still end within its time; else the supply's part alone (0 V
        // and every channel the connection powered off), which the whole one has tried already.
        const bool retry = attempt > 1;
        const bool whole = !retry || wholeMs + kSwitchOffRetryPauseMs <= kStopSwitchOffMs;
        if (retry) {
            // The program's end tries each step once: what the stand refused is left on record for the
            // next start, which says it, rather than hold an end the system gives seconds.
            if (supplyrecord::EndAsked()) {
                qDebug() << "Switch-off attempt" << attempt << "left out: the program ends";
                break;
            }
            if (!SwitchOffAttemptFits(attempt, beginMs, whole ? wholeMs : supplyMs))
                break;
            StandClock::SleepMs(kSwitchOffRetryPauseMs);
        }
        const uint64_t attemptBeganMs = StandClock::NowMs();
        FirstStandError first;
        if (whole) {
            first.Try([this] { SwitchOffWhole(); });
        } else {
            first.Try([this] { operation->SetVoltage(0); });
            first.Try([this] { operation->SwitchOffPoweredChannels(); });
        }
        if (!first.Failed()) {
            if (retry)
                qDebug() << "Unit switched off at attempt" << attempt << (whole ? "(whole)" : "(the supply's part)");
            return nullptr;
        }
        const uint64_t tookMs = StandClock::NowMs() - attemptBeganMs;
        (whole ? wholeMs : supplyMs) = std::max(whole ? wholeMs : supplyMs, tookMs);
        last = std::move(first);
    }
    if (!last.Failed())
        return nullptr;
    return std::make_unique<ORV_Exception>(*last.Error());
}

bool GenericAutotester::SwitchOffAttemptFits(int attempt, uint64_t beginMs, uint64_t longestMs) const
{
    const uint64_t endsAtMs = StandClock::NowMs() + kSwitchOffRetryPauseMs + longestMs;
    const int64_t stopMs = stopAskedMs.load();
    if (stopMs >= 0) {
        const bool fits = endsAtMs <= uint64_t(stopMs) + kStopSwitchOffMs;
        if (!fits)
            qDebug() << "Switch-off attempt" << attempt << "left out: it would end after the stop's time";
        return fits;
    }
    return attempt <= kSwitchOffMinAttempts || endsAtMs <= beginMs + kSwitchOffRetryMs;
}

bool GenericAutotester::TellIfLeftPowered()
{
    if (!supplyrecord::LeftOn())
        return false;
    // The stand error is said in a line of its own before; this one says what it leaves, and stays in
    // the window.
    const QString line = switchoffnotice::SwitchOffFailedText(QString());
    switchoffnotice::LogSwitchOffFailure(operation, line);
    AddResult(line, false);
    return true;
}

