// A test cancelled while it runs gives no verdict, for every automatic tester the unit registry
// creates, every model of it with tests of its own, and every test it offers: the run is held where
// the technician's cancel comes until the cancel has reached it (as the test starts, or at one of
// the tester's own waits: the second, the third, the last before the first table, the first after
// it, the last before the verdict), then that wait is cut short. After that point the report holds
// no table, no result or parameter line and no passed or failed, the test's status stays "not run",
// and on the stand's own clock the run ends within the waits the same test has left uncut. The
// unit's supply is off.
#include "stand/standclock.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/shard.h"
#include "units/unitpackages.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <atomic>
#include <memory>

using namespace unitrun;

namespace {

// How long a run cancelled at the test's start may wait to its end, on the stand's clock: its
// switch-off's pauses (1 to 4.5 s of the stand's, whole) and no more. A body that sat out its waits
// after the cancel would wait longer in most tests (the median test waits some 19 s); the stand's clock
// counts the same however loaded the machine is, where the real time of the end (some 20 ms) took over
// 5 s with sixteen sanitized tests on two cores.
constexpr quint64 kAtStartStandMs = 10000;

// Where a row's cancel comes (the names of the rows).
enum class CancelPoint { AtStart, SecondWait, ThirdWait, LastBeforeFirstTable, AfterFirstTable, LastWait };

const char* PointName(CancelPoint point)
{
    switch (point) {
    case CancelPoint::AtStart: return "at start";
    case CancelPoint::SecondWait: return "at the second wait";
    case CancelPoint::ThirdWait: return "at the third wait";
    case CancelPoint::LastBeforeFirstTable: return "at the last wait before the first table";
    case CancelPoint::AfterFirstTable: return "after the first table";
    case CancelPoint::LastWait: return "at the last wait";
    }
    return "";
}

// Where in an uncut run of the test its wait of that cancel point begins (an index into the
// report's test waits); -1 when the test has no such wait before its verdict. The last wait before
// a table or the verdict is where a body that ignored a cut wait would go straight on to judge.
int WaitIndex(const Report& uncut, CancelPoint point)
{
    const int waits = uncut.testWaitStarts.size();
    switch (point) {
    case CancelPoint::AtStart: return -1;
    case CancelPoint::SecondWait: return waits >= 2 ? 1 : -1;
    case CancelPoint::ThirdWait: return waits >= 3 ? 2 : -1;
    case CancelPoint::LastBeforeFirstTable: {
        const int afterTable = int(uncut.testWaitAfterTable.indexOf(true));
        return afterTable > 0 ? afterTable - 1 : -1;
    }
    case CancelPoint::AfterFirstTable: return int(uncut.testWaitAfterTable.indexOf(true));
    case CancelPoint::LastWait: return waits - 1;
    }
    return -1;
}



} // namespace

class TestCancelledTests : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterUnitPackages();
        // A row per test of every tester: the connection and the testers' ready delays (up to a
        // minute) are the most of a row, so the clock runs a thousand times faster than the stand's.
        StandClock::SetScale(0.001);
    }
    void cancelled_data();
    void cancelled();
};

void TestCancelledTests::cancelled_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("point");

    // The rows of one test stay together: they share its uncut run.
    int tests = 0;
    int testers = 0;
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        const QList<benchunits::ModelUnit> models = benchunits::UnitsPerModel(row);
        QVERIFY2(!models.isEmpty(), row->prefix);
        for (const benchunits::ModelUnit& model : models) {
            const benchunits::BenchUnit& unit = model.unit;
            for (const QString& test : model.ownTests) {
                if (!testsupport::InThisShard(tests++))
                    continue;
                for (CancelPoint point : {CancelPoint::AtStart, CancelPoint::SecondWait, CancelPoint::ThirdWait,
                                          CancelPoint::LastBeforeFirstTable, CancelPoint::AfterFirstTable,
                                          CancelPoint::LastWait}) {
                    QTest::newRow(qPrintable(unit.name + ": " + test + " " + PointName(point)))
                        << unit.name << unit.SerialText() << unit.NodeIdText() << unit.scenario << test << int(point);
                }
            }
        }
        ++testers;
    }
    QVERIFY(testers > 0);
}

void TestCancelledTests::cancelled()
{
    QFETCH(QString, unitName);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(int, point);
    const CancelPoint cancelPoint = CancelPoint(point);
    if (!scenario.isEmpty())
        QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);

    const auto newTester = [&] {
        std::unique_ptr<GenericAutotester> made(CreateUnitAutotester(unitName, serial, nodeId));
        // A later cancel finds the most passes and steps with every option on (the range steps, both
        // sockets, every input group).
        if (made != nullptr)
            Select(made.get(), {test}, cancelPoint == CancelPoint::AtStart ? QStringList() : made->GetOptionNames());
        return made;
    };
    // A later cancel needs every question confirmed and the isolated keys dialog started, so that
    // the body goes on to the wait where the cancel comes.
    std::unique_ptr<autotestfixture::Technician> technician;
    // The waits a later cancel leaves, on the stand's clock: from the start of the wait it cuts to
    // the end of the run, as the same test waits them uncut (one uncut run serves a test's rows).
    quint64 waitsLeftMs = 0;
    StopAt stopAt{test, 0};
    if (cancelPoint != CancelPoint::AtStart) {
        technician = std::make_unique<autotestfixture::Technician>();
        static QHash<QString, Report> uncutRuns;
        const QString key = unitName + ": " + test;
        if (!uncutRuns.contains(key)) {
            std::unique_ptr<GenericAutotester> uncut = newTester();
            QVERIFY(uncut != nullptr);
            uncutRuns.insert(key, Run(uncut.get(), 60000, StopAt{test, -1}));
            QVERIFY(uncutRuns.value(key).finished);
            QVERIFY(StandSim_LoadScenario(scenario.isEmpty() ? kDefaultScenario : scenario.constData()) == 1);
        }
        const Report& uncut = uncutRuns[key];
        const int index = WaitIndex(uncut, cancelPoint);
        if (index < 0)
            QSKIP("the test has no such wait before its verdict");
        waitsLeftMs = uncut.standMsToEnd - uncut.testWaitStarts.at(index);
        stopAt.wait = index + 1;
    }

    std::unique_ptr<GenericAutotester> tester = newTester();
    QVERIFY(tester != nullptr);

    // Both ends of the cancelled test, taken in the tester's thread.
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> startedAt{-1};
    std::atomic<qint64> endedAt{-1};
    QObject times;
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, &times,
        [&](const QString& name) {
            if (name == test)
                startedAt = clock.elapsed();
        },
        Qt::DirectConnection);
    QObject::connect(
        tester.get(), &GenericAutotester::TestFinished, &times, [&] { endedAt = clock.elapsed(); }, Qt::DirectConnection);

    const Report report = Run(tester.get(), 60000, stopAt);
    QVERIFY(report.finished);
    QVERIFY2(report.lines.contains("# " + test), qPrintable(report.lines.join('\n')));
    QVERIFY(report.stopped);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Cancelled);

    // Nothing of a verdict after the cancel: no table, no result line, no passed or failed. A body
    // whose wait was cut ends at once, so nothing at all comes to the report after that wait (a
    // cancel at the start comes before the body's first lines).
    // The run's own last word, no verdict, ends the report and the window, and only it.
    const QString runEnd = QStringLiteral("Overall test result: no verdict.");
    QStringList afterStop = report.lines.mid(report.linesAtStop);
    QVERIFY2(!afterStop.isEmpty() && afterStop.takeLast() == runEnd, qPrintable(report.lines.join('\n')));
    QVERIFY2(!afterStop.contains("<table>"), qPrintable(afterStop.join('\n')));
    for (const QString& line : afterStop)
        QVERIFY2(!IsVerdictLine(line), qPrintable(line));
    if (cancelPoint != CancelPoint::AtStart)
        QVERIFY2(afterStop.isEmpty(), qPrintable(afterStop.join('\n')));
    // No status line of the window may judge anything either.
    QStringList statusAfterStop = report.status.mid(report.statusAtStop);
    QVERIFY2(!statusAfterStop.isEmpty() && statusAfterStop.takeLast() == "red: " + runEnd,
             qPrintable(report.status.join('\n')));
    for (const QString& line : statusAfterStop)
        QVERIFY2(!IsVerdictLine(line), qPrintable(line));
    QCOMPARE(report.statuses.at(tester->GetTestNames().indexOf(test)), 2);

    // On the stand's clock the run ends within the waits it had left, without even the one it was
    // cut at (the switch-off and its stand exchanges are in both).
    if (cancelPoint != CancelPoint::AtStart) {
        QVERIFY2(report.standMsAfterStop < waitsLeftMs,
                 qPrintable(QString("%1 ms of stand time after the cancel, %2 ms of waits left")
                                .arg(report.standMsAfterStop)
                                .arg(waitsLeftMs)));
    }
    QVERIFY(startedAt >= 0 && endedAt >= startedAt);
    // A test cancelled at its start ends after its switch-off (a later cancel is held to the waits it
    // left, above).
    if (cancelPoint == CancelPoint::AtStart) {
        QVERIFY2(report.standMsAfterStop <= kAtStartStandMs,
                 qPrintable(QString("%1 ms of stand time after the cancel (%2 ms of real time)")
                                .arg(report.standMsAfterStop)
                                .arg(endedAt - startedAt)));
    }
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestCancelledTests)
#include "tst_cancelledtests.moc"
