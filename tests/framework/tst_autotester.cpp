// The automatic tester base on the simulated stand: the run's progress and lines, selection,
// the ways a run ends (each with the supply switched off), questions to the technician, and stop.
#include "framework/autotestdialog.h"
#include "framework/autotester.h"
#include "platform/beep.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "stand/modules/powersupply.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/russiantexts.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/closewindow.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/eventloopturns.h"
#include "tests/support/functionthread.h"
#include "tests/support/stephold.h"
#include "tests/support/threadtermination.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTranslator>

#include <atomic>
#include <memory>
#include <vector>

using namespace autotestfixture;

namespace {

// A tester of n plain activities whose bodies a test may replace.
class FakeTester : public GenericAutotester
{
public:
    struct Step final : GenericAutotestActivity {
        std::function<bool(FakeTester&, Step&)> body;
        int runs = 0;
        bool Run() override
        {
            ++runs;
            if (body)
                return body(*static_cast<FakeTester*>(owner), *this);
            status = 0;
            return true;
        }
    };

    explicit FakeTester(int count, const QString& name = "TROVA9", const QString& serial = "1000",
                        const QString& node = QString())
        : GenericAutotester(name, serial, nullptr, node)
    {
        skipIdentification = true;
        for (int i = 0; i < count; ++i) {
            steps.push_back(std::make_unique<Step>());
            steps.back()->name = QString("Test %1").arg(i + 1);
            steps.back()->owner = this;
            activities << steps.back().get();
        }
    }
    ~FakeTester() override
    {
        // The bodies belong to this class: the thread must be gone before they are.
        if (isRunning())
            Stop();
    }
    Step& step(int i) { return *steps[size_t(i)]; }
    std::vector<std::unique_ptr<Step>> steps;
};

// What a stop says once it outlasts its bound (StopOutlastsBound): a stop that had to wait for the run,
// which no real-time figure of the test decides.
class StopBoundSaid : public QObject
{
public:
    explicit StopBoundSaid(GenericAutotester& tester)
    {
        QObject::connect(&tester, &GenericAutotester::StopOutlastsBound, this, [this](const QString& text) { texts << text; });
    }
    QStringList texts;
};

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool RunToEnd(FakeTester& tester, Recorder& recorder, int timeoutMs = 30000)
{
    tester.start(QThread::InheritPriority);
    QElapsedTimer clock;
    clock.start();
    while ((recorder.finished == 0 || tester.isRunning()) && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    QCoreApplication::processEvents();
    return recorder.finished == 1 && tester.isFinished();
}

// A column of the current data row, for use inside an expression.
template <class T>
T Fetched(const char* name)
{
    return *static_cast<T*>(QTest::qData(name, ::qMetaTypeId<T>()));
}

} // namespace

class TestAutotester : public QObject
{
    Q_OBJECT

private slots:
    void construction_data();
    void construction();
    void applySelection_data();
    void applySelection();
    void refreshProgress_data();
    void refreshProgress();
    void reportResultLines();
    void fullRunProgressAndLines();
    void windowShowsTheRunningTime();
    void barSaysHowTheRunEnded_data();
    void barSaysHowTheRunEnded();
    void readyDelayLine_data();
    void readyDelayLine();
    void runEndings_data();
    void runEndings();
    void standFaultEnds_data();
    void standFaultEnds();
    void reportPiecesReachTheWriter();
    void reportPiecesFollowTheCurrentWriter();
    void questions_data();
    void questions();
    void keysTestParams_data();
    void keysTestParams();
    void aStoppedRunSetsNothingUp_data();
    void aStoppedRunSetsNothingUp();
    void stopAnswersPendingQuestionNo();
    void stopCutsLongSleepShort();
    void stopCutsAHandlerRoutinesWait();
    void aStopTakesNoLockTheRunHolds();
    void stopForcesABodyThatIgnoresIt();
    void stopForcedAfterTheRunsOwnVerdict();
    void stopWhileAReportPieceWaits();
    void closingMidRunTellsAndKeepsTurning_data();
    void closingMidRunTellsAndKeepsTurning();
};

void TestAutotester::construction_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serialText");
    QTest::addColumn<QString>("nodeText");
    QTest::addColumn<QString>("type");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("node");
    QTest::newRow("plain") << "BGARN22" << "1234" << "" << "BGARN22" << 1234u << 0u;
    QTest::newRow("variant after the last dash") << "A-B-C" << "12" << "7" << "A-B" << 12u << 7u;
    QTest::newRow("texts that are no numbers") << "TROVA" << "12a" << "x" << "TROVA" << 0u << 0u;
}

void TestAutotester::construction()
{
    QFETCH(QString, name);
    QFETCH(QString, serialText);
    QFETCH(QString, nodeText);
    FakeTester tester(2, name, serialText, nodeText);
    QCOMPARE(tester.deviceType, Fetched<QString>("type"));
    QCOMPARE(tester.serial, Fetched<uint>("serial"));
    QCOMPARE(tester.nodeId, Fetched<uint>("node"));
    QCOMPARE(tester.supplyVoltage, 48);
    QCOMPARE(tester.GetTestStatuses(), (QList<int>{2, 2}));
    QVERIFY(tester.operation == nullptr);
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::NotRun);
}

void TestAutotester::applySelection_data()
{
    QTest::addColumn<QList<bool>>("tests");
    QTest::addColumn<QList<bool>>("options");
    QTest::addColumn<QList<bool>>("testSelection");
    QTest::addColumn<QList<bool>>("optionSelection");
    // Activities: test, option, test, test, option.
    QTest::newRow("sizes add up") << QList<bool>{false, true, false} << QList<bool>{false, true}
                                  << QList<bool>{false, true, false} << QList<bool>{false, true};
    QTest::newRow("3 and 1 change nothing") << QList<bool>{false, false, false} << QList<bool>{false}
                                            << QList<bool>{true, true, true} << QList<bool>{true, true};
    QTest::newRow("right total, wrong split") << QList<bool>{false, false} << QList<bool>{false, false, false}
                                              << QList<bool>{false, false, true} << QList<bool>{false, false};
    QTest::newRow("empty lists") << QList<bool>{} << QList<bool>{} << QList<bool>{true, true, true}
                                 << QList<bool>{true, true};
}

void TestAutotester::applySelection()
{
    QFETCH(QList<bool>, tests);
    QFETCH(QList<bool>, options);
    FakeTester tester(5);
    tester.step(1).isOption = true;
    tester.step(4).isOption = true;
    tester.ApplySelection(tests, options);
    QCOMPARE(tester.GetTestSelection(), Fetched<QList<bool>>("testSelection"));
    QCOMPARE(tester.GetOptionSelection(), Fetched<QList<bool>>("optionSelection"));
    QCOMPARE(tester.GetTestNames(), (QStringList{"Test 1", "Test 3", "Test 4"}));
    QCOMPARE(tester.GetOptionNames(), (QStringList{"Test 2", "Test 5"}));
}

void TestAutotester::refreshProgress_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<uint>("progress");
    QTest::addColumn<uint>("sub");
    QTest::addColumn<int>("shown");
    QTest::newRow("second of four, half way") << 4 << 25u << 50u << 37;
    QTest::newRow("sub progress capped") << 4 << 25u << 400u << 50;
    QTest::newRow("progress capped") << 1 << 250u << 0u << 100;
}

void TestAutotester::refreshProgress()
{
    QFETCH(int, count);
    FakeTester tester(count);
    QSignalSpy spy(&tester, &GenericAutotester::ProgressChanged);
    tester.progress = Fetched<uint>("progress");
    tester.subProgress = Fetched<uint>("sub");
    tester.RefreshProgress();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), Fetched<int>("shown"));
    QVERIFY(tester.progress <= 100 && tester.subProgress <= 100);
}

void TestAutotester::reportResultLines()
{
    FakeTester tester(1);
    QSignalSpy strings(&tester, &GenericAutotester::TestStringAdded);
    QSignalSpy statuses(&tester, &GenericAutotester::TestFactorStatusAdded);
    tester.ReportResult(true, 51, true);
    tester.ReportResult(false, 48, false);
    QStringList lines;
    for (const auto& args : strings)
        lines << args.at(0).toString();
    QCOMPARE(lines, (QStringList{"Result: test passed.", "Parameters: supply voltage 51 volt.", "Result: test failed.",
                                 "Parameters: supply voltage 48 volt."}));
    QCOMPARE(statuses.size(), 1);
    QCOMPARE(statuses.at(0).at(0).toString(), QString("Result: test passed."));
    QCOMPARE(statuses.at(0).at(1).toBool(), true);
}

void TestAutotester::fullRunProgressAndLines()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    FakeTester tester(5);
    tester.step(2).selected = false;
    tester.step(4).isOption = true;
    Recorder recorder(&tester);
    QVERIFY(RunToEnd(tester, recorder));

    // Never backwards: the connection's first percent stays until the first test is done.
    QCOMPARE(recorder.progress, (QList<int>{1, 1, 20, 40, 60, 80, 100}));
    QCOMPARE(recorder.events, (QStringList{"green: Connected to the unit. 48 V.", "test: Test 1", "test: Test 2",
                                           "test: Test 4", "green: Overall test result: test passed."}));
    QCOMPARE(tester.step(2).runs, 0);
    QCOMPARE(tester.step(4).runs, 0);
    QCOMPARE(tester.GetTestStatuses(), (QList<int>{0, 0, 2, 0}));
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Completed);
    QVERIFY(tester.operation == nullptr);
    // Switched on at 48 V, and off at the end.
    const QStringList supply = SupplyPayloads();
    QVERIFY2(supply.contains("2201013000"), qPrintable(supply.join(' ')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestAutotester::windowShowsTheRunningTime()
{
    // A test step that takes long without progress of its own: the bar still shows that it works.
    WorkingFolder folder;
    QVERIFY(folder.ok);
    std::atomic<bool> release{false};
    auto factory = [&release](const QString&, const QString&, const QString&) -> GenericAutotester* {
        auto* tester = new FakeTester(1);
        tester->step(0).body = [&release](FakeTester& owner, FakeTester::Step& step) {
            while (!release && !owner.IsCancelled())
                QThread::msleep(10);
            step.status = 0;
            return true;
        };
        return tester;
    };
    AutoTestDialog window("TROVA9", "1000", "", "fw", {}, {}, factory, nullptr);
    auto* bar = window.findChild<QProgressBar*>("ProgressBar");
    QCOMPARE(bar->format(), QString("%p%"));
    // The running time, however long the busy machine took to show it (the clock is the wall's).
    const QRegularExpression runningTime(QStringLiteral("^%p% \\(\\d+:\\d\\d\\)$"));
    QTRY_VERIFY2_WITH_TIMEOUT(runningTime.match(bar->format()).hasMatch(), qPrintable(bar->format()), 5000);
    release = true;
    QTRY_VERIFY_WITH_TIMEOUT(window.Tester()->isFinished(), 30000);
    // Once over, the bar says how the run ended.
    QTRY_COMPARE_WITH_TIMEOUT(bar->format(), QString::fromUtf8("%p% \u2014 test passed"), 5000);
    QCOMPARE(bar->value(), 100);
}

void TestAutotester::barSaysHowTheRunEnded_data()
{
    QTest::addColumn<int>("tests");
    QTest::addColumn<int>("standFailsIn"); // the test whose supply the stand refuses; -1 none
    QTest::addColumn<int>("failing");      // the test that fails the unit; -1 none
    QTest::addColumn<bool>("russian");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("format");
    for (const bool russian : {false, true}) {
        const char* language = russian ? "Russian" : "English";
        const auto format = [russian](const char* english, const char* translated) {
            return QString::fromUtf8("%p% \u2014 ") + QString::fromUtf8(russian ? translated : english);
        };
        QTest::addRow("%s: all passed", language)
            << 2 << -1 << -1 << russian << 100 << format("test passed", "тест пройден");
        QTest::addRow("%s: one failed", language)
            << 2 << -1 << 1 << russian << 100 << format("test failed", "тест не пройден");
        // The stand fails in the first test: the connection's first percent is where the run stopped.
        QTest::addRow("%s: no verdict at 1%%", language)
            << 2 << 0 << -1 << russian << 1 << format("no verdict", "нет заключения");
        QTest::addRow("%s: no verdict at 75%%", language)
            << 4 << 3 << -1 << russian << 75 << format("no verdict", "нет заключения");
    }
}

void TestAutotester::barSaysHowTheRunEnded()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    QFETCH(int, tests);
    QFETCH(int, standFailsIn);
    QFETCH(int, failing);
    QFETCH(bool, russian);
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());
    auto factory = [tests, standFailsIn, failing](const QString&, const QString&, const QString&) -> GenericAutotester* {
        auto* tester = new FakeTester(tests);
        for (int i = 0; i < tests; ++i) {
            tester->step(i).body = [i, standFailsIn, failing](FakeTester& owner, FakeTester::Step& self) {
                if (i == standFailsIn)
                    StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 5, 1);
                owner.operation->SetVoltage(48);
                self.status = i == failing ? 1 : 0;
                owner.ReportResult(i != failing, 48, true);
                return true;
            };
        }
        return tester;
    };
    AutoTestDialog window("TROVA9", "1000", "", "fw", {}, {}, factory, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(window.Tester()->isFinished(), 30000);
    auto* bar = window.findChild<QProgressBar*>("ProgressBar");
    QTRY_COMPARE_WITH_TIMEOUT(bar->format(), Fetched<QString>("format"), 5000);
    QCOMPARE(bar->value(), Fetched<int>("value"));
    StandSim_ClearFaults();
    auto question = AnswerMessageBox(QMessageBox::Yes);
    testsupport::CloseAndAwaitEnd(&window);
    question->cancelled = true;
}

void TestAutotester::readyDelayLine_data()
{
    QTest::addColumn<uint>("delay");
    QTest::addColumn<bool>("line");
    QTest::newRow("100 ms: no line") << 100u << false;
    QTest::newRow("101 ms: the line") << 101u << true;
}

void TestAutotester::readyDelayLine()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    QFETCH(uint, delay);
    FakeTester tester(1);
    tester.readyDelayMs = delay;
    Recorder recorder(&tester);
    QVERIFY(RunToEnd(tester, recorder));
    const QString line = QString("green: Waiting for the device to get ready for testing (%1 ms)...").arg(delay);
    QCOMPARE(recorder.events.contains(line), Fetched<bool>("line"));
}

void TestAutotester::runEndings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<int>>("runs");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("lastLines");
    // The report's lines of the run: its one overall line, last.
    QTest::addColumn<QStringList>("reportLines");

    using O = GenericAutotester::Outcome;
    // A body that failed its test and ended the run: the unit failed.
    QTest::newRow("body ends the run") << "false" << QList<int>{0, 1, 2} << QList<int>{1, 1, 0} << int(O::EndedByTest)
                                       << QStringList{"test: Test 2", "red: Overall test result: test failed."}
                                       << QStringList{"Overall test result: test failed."};
    QTest::newRow("cancel inside a body") << "cancel" << QList<int>{0, 2, 2} << QList<int>{1, 1, 0} << int(O::Cancelled)
                                          << QStringList{"test: Test 2", "red: Overall test result: no verdict."}
                                          << QStringList{"Overall test result: no verdict."};
    // The body had set its status when the stand failed: the stand's error judges nothing of the unit,
    // so the test it cut has no verdict, nor has the run; the test before keeps its own.
    const QString stated = "The stand failed, not the unit: its module Power supply (M2) (address 3) did not "
                           "complete the exchange (status 5). The test \"Test 2\" was cut short; the unit was not judged. "
                           "Error status 5; address 3 (Power supply (M2)); error code 34, 1.";
    const QStringList standLast{"test: Test 2", "red: " + stated, "red: Result: no verdict.",
                                "red: Overall test result: no verdict."};
    const QStringList standReport{stated, "Result: no verdict.", "Overall test result: no verdict."};
    QTest::newRow("stand error in a body") << "standerror" << QList<int>{0, 2, 2} << QList<int>{1, 1, 0}
                                           << int(O::StandError) << standLast << standReport;
    // A body that catches the stand's error itself judges nothing either: whether it says nothing more
    // (the run's judge after the body) or goes on to its verdict and tables (the tester's services).
    for (const char* caught : {"caught, then silent", "caught, then a verdict"}) {
        QTest::newRow(caught) << caught << QList<int>{0, 2, 2} << QList<int>{1, 1, 0} << int(O::StandError)
                              << standLast << standReport;
    }
}

void TestAutotester::runEndings()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    QFETCH(QString, ending);
    FakeTester tester(3);
    // The technician cancels while the body waits, as the window thread sees it asked; the body sees
    // the stop and ends its wait early. Asked through an atomic, not a functor the run's thread posts:
    // Qt's event queue, which would hand that functor over, is invisible to the thread sanitizer.
    std::atomic<bool> cancelAsked{false};
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, &tester, [&tester, &cancelAsked] {
        if (cancelAsked.exchange(false))
            tester.Stop();
    });
    cancel.start(5);
    tester.step(1).body = [ending, &cancelAsked](FakeTester& owner, FakeTester::Step& self) {
        self.status = 1;
        if (ending == "false")
            return false;
        if (ending == "cancel") {
            self.status = 2;
            cancelAsked = true;
            return owner.Sleep(1000000);
        }
        StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 5, 1);
        if (ending == "standerror") {
            owner.operation->SetVoltage(51);
            return true;
        }
        try {
            owner.operation->SetVoltage(51);
        } catch (const ORV_Exception&) {
        }
        self.status = 0;
        if (ending == "caught, then a verdict") {
            owner.ReportResult(true, 51, true);
            owner.AddTable({{"H"}, {"Passed"}});
        }
        return true;
    };
    Recorder recorder(&tester);
    QSignalSpy report(&tester, &GenericAutotester::TestStringAdded);
    QVERIFY(RunToEnd(tester, recorder));

    QCOMPARE(tester.GetTestStatuses(), Fetched<QList<int>>("statuses"));
    QStringList reportLines;
    for (const QList<QVariant>& line : report)
        reportLines << line.value(0).toString();
    QCOMPARE(reportLines, Fetched<QStringList>("reportLines"));
    const QList<int> runs = Fetched<QList<int>>("runs");
    for (int i = 0; i < runs.size(); ++i)
        QCOMPARE(tester.step(i).runs, runs.at(i));
    QCOMPARE(int(tester.RunOutcome()), Fetched<int>("outcome"));
    const QStringList lastLines = Fetched<QStringList>("lastLines");
    QCOMPARE(recorder.events.mid(recorder.events.size() - lastLines.size()), lastLines);
    QVERIFY(!recorder.progress.contains(100));
    QVERIFY(tester.operation == nullptr);
    // However it ended, the unit's supply went off last.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

namespace {

// Where the stand's supply refuses one command in standFaultEnds' run of two tests, each of which
// sets its supply (its first step), reads it, gives its result and table, and sets its supply again
// (its last step, after its readings).
enum class FaultAt { FirstStep, LastStep, BetweenTests, SwitchOffAllPassed, SwitchOffOneFailed, CleanUp };

} // namespace

void TestAutotester::standFaultEnds_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<int>("at");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("results"); // each test's one result line; "" for a test that did not run
    QTest::addColumn<QString>("overall");     // the run's overall line, its last
    QTest::addColumn<QString>("stand");       // the one line of the stand's failure
    QTest::addColumn<QList<int>>("tables");   // each test's tables in the report: its readings, shown whatever
    QTest::addColumn<QStringList>("cleanUp"); // the lines of the switch-off tried again after the failure

    using O = GenericAutotester::Outcome;
    for (const bool russian : {false, true}) {
        const char* language = russian ? "Russian" : "English";
        const QString passed = russian ? "Результат: тест пройден." : "Result: test passed.";
        const QString failed = russian ? "Результат: тест не пройден." : "Result: test failed.";
        const QString none = russian ? "Результат: нет заключения." : "Result: no verdict.";
        const QString overall = russian ? "Итоговый результат проверки: нет заключения." : "Overall test result: no verdict.";
        const QString overallPassed = russian ? "Итоговый результат проверки: тест пройден." : "Overall test result: test passed.";
        const QString overallFailed =
            russian ? "Итоговый результат проверки: тест не пройден." : "Overall test result: test failed.";
        const QString numbers = russian ? "Ошибка: статус 5; адрес 3 (Блок питания (M2)); код ошибки 34, 1."
                                        : "Error status 5; address 3 (Power supply (M2)); error code 34, 1.";
        const auto cut = [russian, &numbers](const char* test) {
            return russian ? QString("Отказал стенд, а не блок: его модуль Блок питания (M2) (адрес 3) не завершил обмен "
                                     "(статус 5). Проверка «%1» прервана; блок не оценён. ")
                                     .arg(test)
                                 + numbers
                           : QString("The stand failed, not the unit: its module Power supply (M2) (address 3) did not "
                                     "complete the exchange (status 5). The test \"%1\" was cut short; the unit was not "
                                     "judged. ")
                                     .arg(test)
                                 + numbers;
        };
        const QString switchOff =
            (russian ? QString("Отказал стенд, а не блок, при выключении в конце проверки: его модуль Блок питания (M2) "
                               "(адрес 3) не завершил обмен (статус 5). Питание блока отключено. ")
                     : QString("The stand failed in the switch-off at the run's end, not the unit: its module Power supply "
                               "(M2) (address 3) did not complete the exchange (status 5). The unit's supply is off. "))
            + numbers;
        QTest::addRow("%s: a test's first step", language)
            << russian << int(FaultAt::FirstStep) << QList<int>{2, 2} << int(O::StandError) << QStringList{none, ""}
            << overall << cut("Test 1") << QList<int>{0, 0} << QStringList();
        // The test had shown its result when the stand failed: the result goes, its table stays.
        QTest::addRow("%s: a test's last step, after its readings", language)
            << russian << int(FaultAt::LastStep) << QList<int>{2, 2} << int(O::StandError) << QStringList{none, ""}
            << overall << cut("Test 1") << QList<int>{1, 0} << QStringList();
        QTest::addRow("%s: between two tests", language)
            << russian << int(FaultAt::BetweenTests) << QList<int>{0, 2} << int(O::StandError)
            << QStringList{passed, none} << overall << cut("Test 2") << QList<int>{1, 0} << QStringList();
        // After the tests the unit was judged: the verdicts stay, and the run's outcome with them.
        QTest::addRow("%s: the switch-off after all tests passed", language)
            << russian << int(FaultAt::SwitchOffAllPassed) << QList<int>{0, 0} << int(O::Completed)
            << QStringList{passed, passed} << overallPassed << switchOff << QList<int>{1, 1} << QStringList();
        QTest::addRow("%s: the switch-off after a test failed", language)
            << russian << int(FaultAt::SwitchOffOneFailed) << QList<int>{0, 1} << int(O::Completed)
            << QStringList{passed, failed} << overallFailed << switchOff << QList<int>{1, 1} << QStringList();
        // The supply refuses a test's first step, then every switch-off of its channels: the switch-off
        // tried again after the failure says what failed in it beneath the overall line, and that the
        // unit may still be powered (the record of the supply holds the channel it could not switch off).
        const QStringList cleanUp =
            russian ? QStringList{"Отказал стенд, а не блок, при выключении после ошибки: его модуль Блок питания (M2) "
                                  "(адрес 3) не завершил обмен (статус 5). Питание блока, возможно, не отключено. Ошибка: "
                                  "статус 5; адрес 3 (Блок питания (M2)); код ошибки 33, 1.",
                                  "Не удалось отключить питание блока. Блок может оставаться под напряжением: отключите "
                                  "питание на стенде."}
                    : QStringList{"The stand failed in the switch-off after the error, not the unit: its module Power "
                                  "supply (M2) (address 3) did not complete the exchange (status 5). The unit's supply "
                                  "may still be on. Error status 5; address 3 (Power supply (M2)); error code 33, 1.",
                                  "The unit's supply could not be switched off. The unit may still be powered: switch "
                                  "the supply off at the stand."};
        QTest::addRow("%s: a test's first step, then the switch-off after it", language)
            << russian << int(FaultAt::CleanUp) << QList<int>{2, 2} << int(O::StandError) << QStringList{none, ""}
            << overall << cut("Test 1") << QList<int>{0, 0} << cleanUp;
    }
}

void TestAutotester::standFaultEnds()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    QFETCH(bool, russian);
    QFETCH(int, at);
    QFETCH(QStringList, results);
    QFETCH(QString, overall);
    QFETCH(QString, stand);
    QFETCH(QStringList, cleanUp);

    testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());
    FakeTester tester(2);
    const auto refuseNextVoltage = [] { StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 5, 1); };
    for (int i = 0; i < 2; ++i) {
        tester.step(i).body = [i, at, refuseNextVoltage](FakeTester& owner, FakeTester::Step& self) {
            const FaultAt fault = FaultAt(at);
            if (i == 0 && (fault == FaultAt::FirstStep || fault == FaultAt::CleanUp))
                refuseNextVoltage();
            if (i == 0 && fault == FaultAt::CleanUp)
                StandSim_InjectFault(3, 0x21, StandSimFaultStatus, 5, -1);
            owner.operation->SetVoltage(48);
            const bool passed = owner.GetPowerConsumption() >= 0.0 && !(i == 1 && fault == FaultAt::SwitchOffOneFailed);
            self.status = passed ? 0 : 1;
            owner.ReportResult(passed, 48, true);
            owner.AddTable({{"Reading"}, {"taken"}});
            if (i == 0 && fault == FaultAt::LastStep)
                refuseNextVoltage();
            owner.operation->SetVoltage(50);
            // The next voltage the supply is given is the next test's first, or the run's switch-off.
            if ((i == 0 && fault == FaultAt::BetweenTests) || (i == 1 && fault >= FaultAt::SwitchOffAllPassed))
                refuseNextVoltage();
            return true;
        };
    }
    Recorder recorder(&tester);
    // The report's lines, each test's under its name, taken in the run's thread as the report's are
    // (read once the run has ended).
    QStringList report;
    const auto direct = Qt::DirectConnection;
    connect(&tester, &GenericAutotester::TestFactorChanged, &tester, [&report](const QString& name) { report << "# " + name; },
            direct);
    connect(&tester, &GenericAutotester::TestStringAdded, &tester, [&report](const QString& line) { report << line; }, direct);
    connect(&tester, &GenericAutotester::TestTableAdded, &tester, [&report](const ORVTable&) { report << "<table>"; }, direct);
    const bool ended = RunToEnd(tester, recorder);
    texts.Remove();
    StandSim_ClearFaults();
    QVERIFY(ended);
    qInfo().noquote() << QTest::currentDataTag() << "|" << report.join(" / ");

    QCOMPARE(tester.GetTestStatuses(), Fetched<QList<int>>("statuses"));
    QCOMPARE(int(tester.RunOutcome()), Fetched<int>("outcome"));
    // Each test that ran has exactly one result line, in the report and in the window.
    const QRegularExpression resultLine(russian ? "^Результат: " : "^Result: ");
    const QStringList windowResults = recorder.events.filter(QRegularExpression(russian ? "^(red|green): Результат: "
                                                                                        : "^(red|green): Result: "));
    QStringList expectedWindow;
    for (int i = 0; i < results.size(); ++i) {
        const int from = report.indexOf("# Test " + QString::number(i + 1));
        if (results.at(i).isEmpty()) {
            QCOMPARE(from, -1);
            continue;
        }
        QVERIFY2(from >= 0, qPrintable(report.join('\n')));
        int to = from + 1;
        while (to < report.size() && !report.at(to).startsWith("# "))
            ++to;
        QCOMPARE(report.mid(from + 1, to - from - 1).filter(resultLine), QStringList{results.at(i)});
        expectedWindow << (tester.GetTestStatuses().at(i) == 0 ? "green: " : "red: ") + results.at(i);
        // A test's readings stay shown, whatever became of its result.
        QCOMPARE(report.mid(from + 1, to - from - 1).count("<table>"), Fetched<QList<int>>("tables").at(i));
    }
    QCOMPARE(windowResults, expectedWindow);
    // The run's one overall line: after the tests judged, the switch-off's failure leaves their verdicts.
    const QStringList overallLines = report.filter(russian ? "Итоговый результат проверки: " : "Overall test result: ");
    QCOMPARE(overallLines, QStringList{overall});
    QCOMPARE(recorder.events.filter(russian ? "Итоговый результат проверки: " : "Overall test result: "),
             QStringList{(overall.contains(russian ? "тест пройден" : "test passed") ? "green: " : "red: ") + overall});
    // The stand's failure: one sentence with the step and the module, its numbers beside, in the report
    // and red in the window; no line of bare numbers; "not judged" only where the unit was not.
    QCOMPARE(report.filter(stand).size(), 1);
    QCOMPARE(recorder.events.filter("red: " + stand).size(), 1);
    for (const QString& line : report + recorder.events) {
        QVERIFY2(!line.contains(QRegularExpression("^((red|green): )?(Error|Ошибка)")), qPrintable(line));
        if (line.contains(russian ? "не оценён" : "not judged"))
            QVERIFY2(line.endsWith(stand), qPrintable(line));
    }
    const int standAt = report.indexOf(stand);
    if (FaultAt(at) == FaultAt::SwitchOffAllPassed || FaultAt(at) == FaultAt::SwitchOffOneFailed) {
        // Said beneath the last test's lines, and the run's line beneath it.
        QCOMPARE(report.mid(standAt + 1), QStringList{overall});
    } else {
        QStringList after{results.at(results.lastIndexOf(QRegularExpression(".+")))};
        after << cleanUp << overall;
        QCOMPARE(report.mid(standAt + 1), after);
    }
    if (!cleanUp.isEmpty()) {
        QVERIFY(tester.UnitLeftPowered());
        // The stand answers again: its channels off for the next test.
        testsupport::ResetStand();
        supplyrecord::ResetForTest();
        return;
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestAutotester::reportPiecesReachTheWriter()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    ORV_report_saver saver("TROVA9", "1000", "from the window", nullptr);
    FakeTester tester(2);
    tester.step(1).body = [](FakeTester& owner, FakeTester::Step& self) {
        owner.AddResult("a line", true);
        owner.AddTable({{"H1", "H2"}, {"a", "b"}});
        self.status = 0;
        return true;
    };
    tester.SetReportSaver(&saver);
    Recorder recorder(&tester);
    saver.AppendString("discarded when the tester starts the report over");
    QVERIFY(RunToEnd(tester, recorder));
    QStringList lines = saver.Lines();
    // The run reads no version of its own (identification skipped): the window's stays.
    QCOMPARE(lines.at(2), QString("<p>Firmware version: from the window.</p>"));
    QCOMPARE(lines.mid(3), (QStringList{"<h3>Test 1</h3>", "<h3>Test 2</h3>", "<p>&nbsp &nbsp &nbsp &nbsp a line</p>",
                                        "<div align=\"right\">", "<table class=\"reporttablestyle\">", "<tr>",
                                        "<th align=center>H1</th>", "<th align=center>H2</th>", "</tr>", "<tr>",
                                        "<td align=center>a</td>", "<td align=center>b</td>", "</tr>", "</table>",
                                        "</div>", "<p>&nbsp &nbsp &nbsp &nbsp Overall test result: test passed.</p>"}));
    tester.SetReportSaver(nullptr);
}

void TestAutotester::reportPiecesFollowTheCurrentWriter()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    ORV_report_saver first("TROVA9", "1000", "first", nullptr);
    ORV_report_saver second("TROVA9", "1000", "second", nullptr);
    FakeTester tester(1);
    const auto has = [](const ORV_report_saver& saver, const QString& line) {
        return saver.Lines().join('\n').contains(line);
    };

    // From the writer's own thread a piece is written at once (a blocking hand-off would wait for itself).
    tester.SetReportSaver(&first);
    tester.AddLine("window line");
    tester.ReportResult(true, 24, false);
    QVERIFY(has(first, "window line"));
    QVERIFY(has(first, "supply voltage 24 volt."));

    // A piece that waits for the first writer while it is replaced reaches neither of them, and the
    // thread that handed it over is let go.
    std::atomic<bool> handedOver{false};
    auto emitter = testsupport::CreateThread([&] {
        tester.AddLine("late line");
        handedOver = true;
    });
    emitter->start();
    QThread::msleep(100);
    QVERIFY(!handedOver.load());
    tester.SetReportSaver(&second);
    QTRY_VERIFY_WITH_TIMEOUT(handedOver.load(), 5000);
    // Its last statement done, the thread is still on its way out: joined once it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!emitter->isRunning(), 5000);
    QVERIFY(emitter->wait(5000));
    QVERIFY(!has(first, "late line"));
    QVERIFY(!has(second, "late line"));

    // The new writer gets what comes after, from any thread; without a writer nothing is kept for later.
    auto next = testsupport::CreateThread([&] { tester.AddTable({{"H"}, {"v"}}); });
    next->start();
    QTRY_VERIFY_WITH_TIMEOUT(next->isFinished(), 5000);
    QVERIFY(has(second, "<th align=center>H</th>"));
    tester.SetReportSaver(nullptr);
    tester.AddLine("unwritten line");
    tester.SetReportSaver(&second);
    tester.AddLine("last line");
    QVERIFY(!has(second, "unwritten line"));
    QVERIFY(has(second, "last line"));
    tester.SetReportSaver(nullptr);
}

void TestAutotester::questions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << "ask" << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << "ask" << int(QMessageBox::No) << false;
    QTest::newRow("message acknowledged") << "wait" << int(QMessageBox::Ok) << true;
}

void TestAutotester::questions()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    QFETCH(QString, kind);
    QFETCH(bool, answer);
    FakeTester tester(1);
    bool answered = !answer;
    QThread* askedIn = nullptr;
    tester.step(0).body = [&](FakeTester& owner, FakeTester::Step& self) {
        askedIn = QThread::currentThread();
        if (kind == "ask") {
            answered = owner.AskUser("Is the lamp on?");
        } else {
            owner.WaitUserResponse("Switch the lamp on, then press OK.");
            answered = true;
        }
        self.status = 0;
        return true;
    };
    const int beeps = platform::BeepCount();
    auto shown = AnswerMessageBox(QMessageBox::StandardButton(Fetched<int>("button")));
    Recorder recorder(&tester);
    QVERIFY(RunToEnd(tester, recorder));
    QCOMPARE(answered, answer);
    QCOMPARE(shown->text, kind == "ask" ? QString("Is the lamp on?") : QString("Switch the lamp on, then press OK."));
    QVERIFY(askedIn == &tester);
    QCOMPARE(platform::BeepCount(), beeps + 1);
}

void TestAutotester::keysTestParams_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("params");
    QTest::addColumn<bool>("result");
    QTest::newRow("defaults, start") << "start" << "9 10 11 12 30 " << true;
    QTest::newRow("10 and 12, count 15, start") << "start-10-12" << "0 10 0 12 15 " << true;
    QTest::newRow("cancel") << "cancel" << "9 10 11 12 30 " << false;
    QTest::newRow("window closed") << "close" << "9 10 11 12 30 " << false;
}

void TestAutotester::keysTestParams()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    QFETCH(QString, action);
    FakeTester tester(1);
    QString params = "stale";
    bool result = !Fetched<bool>("result");
    tester.step(0).body = [&](FakeTester& owner, FakeTester::Step& self) {
        result = owner.WaitKeysTestParams(params);
        self.status = 0;
        return true;
    };
    OnModal<QDialog>([action](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Isolated keys check params"));
        if (action == "start-10-12") {
            dialog->findChild<QCheckBox*>("checkBoxKey9")->setChecked(false);
            dialog->findChild<QCheckBox*>("checkBoxKey11")->setChecked(false);
            dialog->findChild<QLineEdit*>("lineEditTestCount")->setText("15");
        }
        if (action == "close")
            dialog->close();
        else
            dialog->findChild<QPushButton*>(action == "cancel" ? "buttonCancelTest" : "buttonStartTest")->click();
    });
    Recorder recorder(&tester);
    QVERIFY(RunToEnd(tester, recorder));
    QCOMPARE(params, Fetched<QString>("params"));
    QCOMPARE(result, Fetched<bool>("result"));
}

void TestAutotester::aStoppedRunSetsNothingUp_data()
{
    // The debug line of the run's thread at which the window's stop comes (after the line given).
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("serial");
    QTest::newRow("before the supply") << "Reading NodeID..." << "" << "1001";
    QTest::newRow("in the turn-on") << "TurnOnBlock(): TURN_ON_STANDART" << "" << "1001";
    // A serial number no unit answers: the search goes on until the stop.
    QTest::newRow("in the search") << "Search attempt 2" << "" << "4242";
    // The unit found and the connection switched off: before the unit's set-up.
    QTest::newRow("after the connection") << "NodeID read finished." << "" << "1001";
    QTest::newRow("after the connection's switch-off") << "TurnOnBlock(): TURN_OFF" << "NodeID read finished."
                                                       << "1001";
}

// A run stopped before its tests sets nothing of the unit up after the stop (no voltage, no lines), says
// no "Tests started", and judges no unit on a search the stop cut short: a stop is no fault. Only the
// switch-off follows, and the supply is off at the end.
void TestAutotester::aStoppedRunSetsNothingUp()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    QFETCH(QString, stopAt);
    QFETCH(QString, after);
    QFETCH(QString, serial);
    FakeTester tester(2, QStringLiteral("BGARN22"), serial);
    tester.skipIdentification = false;
    testsupport::StepHold hold(stopAt, after);
    // The search's attempts, said in the run's thread where the hold can take them.
    QObject::connect(
        &tester, &GenericAutotester::SearchProgress, &tester,
        [](int attempt, int) { qDebug() << "Search attempt" << attempt; }, Qt::DirectConnection);
    // The window's stop, as its cancel or close asks it, while the run's thread waits at the step.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, &tester, [&] {
        if (!hold.Held())
            return;
        stop.stop();
        tester.RequestStop();
        hold.Release();
    });
    stop.start(1);
    Recorder recorder(&tester);
    QVERIFY(RunToEnd(tester, recorder));
    QVERIFY2(!stop.isActive(), "the step was never reached");
    const QStringList later = hold.LinesAfter();
    const QString said = later.join(QLatin1String(" / "));
    for (const QString& line : later) {
        QVERIFY2(!line.contains(QLatin1String("Tests started")), qPrintable(said));
        QVERIFY2(!line.contains(QLatin1String("TurnOnBlock(): TURN_ON")), qPrintable(said));
        // Only the switch-off's 0 V.
        if (line.startsWith(QLatin1String("Set voltage ")) && !line.startsWith(QLatin1String("Set voltage x100")))
            QVERIFY2(line == QLatin1String("Set voltage 0"), qPrintable(said));
    }
    QCOMPARE(tester.step(0).runs, 0);
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Cancelled);
    QVERIFY2(!recorder.events.join(' ').contains(QLatin1String("answered")), qPrintable(recorder.events.join(" / ")));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestAutotester::stopAnswersPendingQuestionNo()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    FakeTester tester(2);
    bool answer = true;
    tester.step(0).body = [&](FakeTester& owner, FakeTester::Step& self) {
        answer = owner.AskUser("Is the lamp on?");
        self.status = answer ? 0 : 1;
        return answer;
    };
    Recorder recorder(&tester);
    const StopBoundSaid bound(tester);
    // Nobody answers: the question is still on screen when the run is stopped.
    bool stopped = false;
    OnModal<QMessageBox>([&](QMessageBox*) {
        tester.Stop();
        stopped = true;
    });
    tester.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(stopped && tester.isFinished(), 60000);
    QVERIFY2(bound.texts.isEmpty(), "the stop had to wait for the thread");
    QVERIFY(!answer);
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QTRY_COMPARE(recorder.finished, 1);
    QCOMPARE(tester.step(1).runs, 0);
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Cancelled);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestAutotester::stopCutsLongSleepShort()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    FakeTester tester(2);
    tester.readyDelayMs = 100000000; // far longer than any test may take, even scaled down
    Recorder recorder(&tester);
    tester.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() >= 2, 20000);
    const StopBoundSaid bound(tester);
    tester.Stop();
    QVERIFY2(bound.texts.isEmpty(), "the stop had to wait for the thread");
    QTRY_COMPARE(recorder.finished, 1);
    QCOMPARE(tester.step(0).runs, 0);
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Cancelled);
    QVERIFY(!recorder.progress.contains(100));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestAutotester::stopCutsAHandlerRoutinesWait()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    FakeTester tester(2);
    std::atomic<bool> entered{false};
    static std::atomic<bool>* routineEntered = nullptr;
    static std::atomic<bool> routineEnded{false};
    routineEntered = &entered;
    routineEnded = false;
    tester.step(0).body = [](FakeTester& owner, FakeTester::Step& self) {
        self.status = 1;
        // A handler routine whose plain wait is far longer than any test may take, even scaled down:
        // only the stop ends it, as it ends a turn-on's or a values cycle's waits.
        owner.operation->SetParametersFunc = [](OperationORV&, const QString&) {
            *routineEntered = true;
            StandClock::SleepMs(100000000);
            routineEnded = true;
        };
        owner.operation->SetParameters(QStringLiteral("1"));
        return owner.Sleep(100);
    };
    Recorder recorder(&tester);
    tester.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(entered.load(), 20000);
    const StopBoundSaid bound(tester);
    tester.Stop();
    // Within the stop's bound (nothing said past it), and without terminating the thread.
    QVERIFY2(bound.texts.isEmpty(), qPrintable(bound.texts.join(QLatin1String(" / "))));
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Cancelled);
    // The rest of the routine was skipped.
    QVERIFY(!routineEnded.load());
    QCOMPARE(tester.step(1).runs, 0);
    QTRY_COMPARE(recorder.finished, 1);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// The window thread's stop request waits for nothing the run holds across a stand command: asked while
// the run makes its stand operations (whose making pauses for the supply), it returns at once, and
// the run, once they are made, takes it.
void TestAutotester::aStopTakesNoLockTheRunHolds()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    FakeTester tester(1);
    Recorder recorder(&tester);
    // At a fortieth of the stand's speed the making's pause lasts 20 s: twice the request's hang bound.
    const double scale = StandClock::Scale();
    StandClock::SetScale(40.0);
    const auto back = qScopeGuard([scale] { StandClock::SetScale(scale); });
    const uint64_t before = StandClock::RequestedMs();
    tester.start(QThread::InheritPriority);
    // The run's first wait (100 ms), then the making's pause has begun.
    QTRY_VERIFY_WITH_TIMEOUT(StandClock::RequestedMs() - before >= 100 + T_M2_PowerSupply::kCommandPauseMs, 20000);
    QElapsedTimer clock;
    clock.start();
    tester.RequestStop();
    const qint64 stopMs = clock.elapsed();
    StandClock::SetScale(scale);
    // Within the rest of the pause, which a request that waited for the run's lock would wait out: 10 s,
    // a hang's bound on a call of microseconds (ten times the 1 s it once had).
    QVERIFY2(stopMs < 10000, qPrintable(QString::number(stopMs)));
    // The run takes the stop once the pause is over, which may outlast the stop's own bound.
    tester.Stop(60000);
    QTRY_COMPARE(recorder.finished, 1);
    QCOMPARE(tester.step(0).runs, 0);
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Cancelled);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestAutotester::stopForcesABodyThatIgnoresIt()
{
    if (const char* why = testsupport::ThreadTerminationUnsupported())
        QSKIP(why);
    WorkingFolder folder;
    QVERIFY(folder.ok);
    FakeTester tester(2);
    std::atomic<bool> entered{false};
    tester.step(0).body = [&entered](FakeTester&, FakeTester::Step& self) {
        // A verdict set before the body hangs is no verdict once the stop cuts the body short.
        self.status = 1;
        entered = true;
        // A body that neither looks at the cancel request nor sleeps through the tester's clock.
        for (int i = 0; i < 300; ++i)
            QThread::msleep(100);
        return true;
    };
    Recorder recorder(&tester);
    QStringList said;
    QObject::connect(&tester, &GenericAutotester::StopOutlastsBound, &recorder, [&said](const QString& text) { said << text; });
    tester.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(entered.load(), 20000);
    QTest::ignoreMessage(QtWarningMsg, "AUTOTESTER: thread stop error - termination forced.");
    // Past the bound the run is waited for, painted, and only at the last resort (shortened here)
    // ended by force; both are said.
    QElapsedTimer clock;
    clock.start();
    tester.Stop(1000, 1000);
    QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(said, (QStringList{"The unit's switch-off is still under way; the window waits for it to end.",
                                "The test did not end 2 s after the stop: its thread was ended by force."}));
    QVERIFY(tester.isFinished());
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::ForcedStop);
    QCOMPARE(tester.GetTestStatuses(), (QList<int>{2, 2}));
    QVERIFY(tester.operation == nullptr);
    QCOMPARE(recorder.finished, 1);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // A run ended by force ends with its one overall line all the same, the last of the window's.
    QCOMPARE(recorder.events.filter("Overall test result"), QStringList{"red: Overall test result: no verdict."});
    QCOMPARE(recorder.events.last(), QStringLiteral("red: Overall test result: no verdict."));
    QCOMPARE(tester.RunVerdict(), GenericAutotester::OverallVerdict::NoVerdict);
}

void TestAutotester::stopForcedAfterTheRunsOwnVerdict()
{
    if (const char* why = testsupport::ThreadTerminationUnsupported())
        QSKIP(why);
    WorkingFolder folder;
    QVERIFY(folder.ok);
    FakeTester tester(1);
    Recorder recorder(&tester);
    // The run hangs right after its own overall line (a slot of its thread that never returns).
    std::atomic<bool> said{false};
    QObject::connect(
        &tester, &GenericAutotester::TestFactorStatusAdded, &tester,
        [&said](const QString& text, bool) {
            if (!text.startsWith(QLatin1String("Overall test result")))
                return;
            said = true;
            for (int i = 0; i < 300; ++i)
                QThread::msleep(100);
        },
        Qt::DirectConnection);
    tester.start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(said.load(), 20000);
    QTest::ignoreMessage(QtWarningMsg, "AUTOTESTER: thread stop error - termination forced.");
    tester.Stop(1000, 1000);
    QVERIFY(tester.isFinished());
    QCoreApplication::processEvents();
    // Its own line stays the only one: the stop adds no second.
    QCOMPARE(recorder.events.filter("Overall test result"), QStringList{"green: Overall test result: test passed."});
    QCOMPARE(tester.RunVerdict(), GenericAutotester::OverallVerdict::Passed);
}

void TestAutotester::stopWhileAReportPieceWaits()
{
    WorkingFolder folder;
    QVERIFY(folder.ok);
    ORV_report_saver saver("TROVA9", "1000", "from the window", nullptr);
    FakeTester tester(2);
    tester.SetReportSaver(&saver);
    tester.start(QThread::InheritPriority);
    // The window thread stays away from its event loop: the run soon waits for it to take the
    // restarted report, and only the stop can free it.
    QThread::msleep(300);
    const StopBoundSaid bound(tester);
    tester.Stop();
    QVERIFY2(bound.texts.isEmpty(), "the stop had to wait for the thread");
    QVERIFY(tester.isFinished());
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Cancelled);
    QCOMPARE(tester.step(0).runs, 0);
    QCOMPARE(saver.Lines().value(2), QString("<p>Firmware version: from the window.</p>"));
    tester.SetReportSaver(nullptr);
}

void TestAutotester::closingMidRunTellsAndKeepsTurning_data()
{
    // The supply's fault from the close on: its kind (0: none) and value, "late" rows a delay of real
    // milliseconds.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<bool>("told");
    // The run's body never looks at the cancel: the window waits for it, then stops it by force and
    // switches the unit off itself, its retries seconds of real time while the supply refuses.
    QTest::addColumn<bool>("forced");
    // The run's switch-off outlasts the stop's bound: the window waits on for it, painted, and says so.
    QTest::addColumn<bool>("outlasts");
    QTest::newRow("supply answers") << 0 << 0 << false << false << false;
    QTest::newRow("supply refuses every command") << int(StandSimFaultStatus) << 0 << true << false << false;
    // Each of the run's switch-off steps some hundred real milliseconds late: seconds in all.
    QTest::newRow("supply late") << int(StandSimFaultDelay) << 1200 << false << false << false;
    // Each of them six seconds late: more than the stop's bound in all, and no end by force.
    QTest::newRow("supply late beyond the stop's bound") << int(StandSimFaultDelay) << 6000 << false << false << true;
    QTest::newRow("stopped by force, supply refuses every command")
        << int(StandSimFaultStatus) << 0 << true << true << true;
}

void TestAutotester::closingMidRunTellsAndKeepsTurning()
{
    QFETCH(int, kind);
    QFETCH(int, lateMs);
    QFETCH(bool, told);
    QFETCH(bool, forced);
    QFETCH(bool, outlasts);
    if (forced) {
        if (const char* why = testsupport::ThreadTerminationUnsupported())
            QSKIP(why);
    }
    // The last resort after the bound, shortened for the row that reaches it.
    const unsigned long lastResort = GenericAutotester::StopLastResortMs();
    if (forced)
        GenericAutotester::SetStopLastResortMs(1000);
    const auto restoreLastResort = qScopeGuard([lastResort] { GenericAutotester::SetStopLastResortMs(lastResort); });
    WorkingFolder folder;
    QVERIFY(folder.ok);
    std::atomic<bool> entered{false};
    auto factory = [forced, &entered](const QString&, const QString&, const QString&) -> GenericAutotester* {
        auto* tester = new FakeTester(1);
        tester->step(0).body = [forced, &entered](FakeTester& owner, FakeTester::Step& step) {
            entered = true;
            while (forced || !owner.IsCancelled())
                QThread::msleep(10);
            step.status = 2;
            return false;
        };
        return tester;
    };
    auto window = std::make_unique<AutoTestDialog>("TROVA9", "1000", "", "fw", QList<bool>{}, QList<bool>{}, factory);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The supply is looked at once the run is in its step, not as soon as a channel is on: the
    // connection may switch a channel on and off again on its way.
    QTRY_VERIFY_WITH_TIMEOUT(entered.load(), 20000);
    QVERIFY2(!testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    if (kind == StandSimFaultStatus)
        StandSim_InjectFault(3, -1, kind, 1, -1);
    else if (kind == StandSimFaultDelay)
        StandSim_InjectFault(3, -1, kind, testsupport::StandDelayLasting(lateMs), -1);

    // The window thread's turns, seen by a timer of its own; the cancel question is answered yes and
    // every other box read and closed, as the technician would.
    QStringList boxes;
    testsupport::EventLoopTurns turns([&boxes] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        if (box->button(QMessageBox::Yes) != nullptr) {
            box->button(QMessageBox::Yes)->click();
            return;
        }
        boxes << box->text();
        box->accept();
    });
    const double scale = StandClock::Scale();
    if (forced) {
        // The forced stop's retries of the switch-off run for their whole span of the stand's time:
        // at the stand's own pace, as on the bench, they are seconds.
        QTest::ignoreMessage(QtWarningMsg, "AUTOTESTER: thread stop error - termination forced.");
        StandClock::SetScale(1.0);
    }
    turns.Start();
    testsupport::CloseAndAwaitEnd(window.get());
    const GenericAutotester::Outcome outcome = window->Tester()->RunOutcome();
    const bool leftPowered = window->Tester()->UnitLeftPowered();
    const QStringList lines = unitrun::EventLines(window.get());
    // The window's deletion counts as the close's too: a run stopped there holds the window thread
    // as much.
    window.reset();
    turns.Stop();
    const qint64 longestUnpainted = turns.LongestMs();
    StandSim_ClearFaults();
    StandClock::SetScale(scale);

    // A run that watches the cancel ends its own way within the window's wait, cancelled whether its
    // switch-off failed or not; the other is stopped by force.
    QCOMPARE(int(outcome), int(forced ? GenericAutotester::Outcome::ForcedStop : GenericAutotester::Outcome::Cancelled));
    // The record of the supply says what the run's end left, and the window says it.
    QCOMPARE(supplyrecord::LeftOn(), told);
    QCOMPARE(leftPowered, told);

    const QString said = "The unit's supply could not be switched off. The unit may still be powered: switch the "
                         "supply off at the stand.";
    QCOMPARE(boxes, told ? QStringList{said} : QStringList());
    QCOMPARE(lines.contains(said), told);
    QCOMPARE(lines.contains("The unit's switch-off is still under way; the window waits for it to end."), outlasts);
    QCOMPARE(lines.filter("its thread was ended by force").size(), forced ? 1 : 0);
    // A switch-off the supply refused judged nothing of the unit, whether the run ended on its own
    // or was stopped by force: never a failed run. The cancelled run's last word is its own, no
    // verdict, and a thread stopped by force ends with the same one line. What failed is said in words,
    // with the step.
    QCOMPARE(lines.filter("Overall test result: "), QStringList{"Overall test result: no verdict."});
    const QString switchOff = "The stand failed in the switch-off at the run's end, not the unit: its module Power "
                              "supply (M2) (address 3) did not complete the exchange (status 1). The unit's supply "
                              "may still be on. Error status 1; address 3 (Power supply (M2)); error code ";
    QCOMPARE(lines.filter(switchOff).size(), told ? 1 : 0);
    QVERIFY2(lines.filter(QRegularExpression("^Error")).isEmpty(), qPrintable(lines.join('\n')));
    if (told)
        QVERIFY(QString::fromUtf8(ReadFile("logs/eventlog.txt")).contains(said));
    else
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QVERIFY2(longestUnpainted < 2500,
             qPrintable(QString("the window thread stood still for %1 ms").arg(longestUnpainted)));
}

QTEST_MAIN(TestAutotester)
#include "tst_autotester.moc"
