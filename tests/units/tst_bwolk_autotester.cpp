// The BWOLK automatic tester: its values text, a whole passing run on the simulated stand (the GPS
// and GPRS waits scaled down) and one failing scenario per test, compared with the report's lines and
// table cells.
#include "units/bwolk/bwolk_autotester.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"

#include <QRegularExpression>

using namespace unitrun;

namespace {

// These titles serve as keys as well as expected text: Select picks tests by them, and TablesOf
// and Section find a test's part of the report by them, so they must match the tester's own names
// to the letter.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";
const char kGps[] = "GPS module test.";
const char kGprs[] = "GPRS module test.";

// The extra text is pasted behind the power figure as further members of the scenario, so it comes
// without a leading comma. A second powerW passed here would stand beside the 0.7, which is why
// failingRuns builds its power scenario without this helper.
QByteArray Bwolk(const QString& name, const QString& extra = QString())
{
    return Scenario("BWOLK", "bwolk", 1006, name, "\"powerW\": 0.7" + (extra.isEmpty() ? QString() : ", " + extra));
}

} // namespace

class TestBWOLKAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList();
    void valuesText();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
};

void TestBWOLKAutotester::testList()
{
    BWOLK_autotester tester("BWOLK1", "1006");
    // The order counts: the statuses of a report follow it, and failingRuns turns a title into a
    // status index through this list. The range check is an option, so it has no status of its
    // own.
    QCOMPARE(tester.GetTestNames(), (QStringList{kPower, kCan, kGps, kGprs}));
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
}

void TestBWOLKAutotester::valuesText()
{
    BWOLK_autotester tester("BWOLK1", "1006");
    tester.ParseValues("5574906 3761730 12:30:45 3/7/24 51 1 ");
    QVERIFY(tester.gpsFix && tester.gprsOnline);
    // The parsed fields are put together again in the order of the text, so one comparison covers
    // all ten; only the closing blank is absent.
    QCOMPARE(QString("%1 %2 %3:%4:%5 %6/%7/%8 %9 %10")
                 .arg(tester.latitude)
                 .arg(tester.longitude)
                 .arg(tester.hours)
                 .arg(tester.minutes)
                 .arg(tester.seconds)
                 .arg(tester.day)
                 .arg(tester.month)
                 .arg(tester.year)
                 .arg(tester.speed)
                 .arg(tester.gprsStatus),
             QString("5574906 3761730 12:30:45 3/7/24 51 1"));
    // No fix, modem down; the speed without its blank is not taken.
    tester.ParseValues("1 0 1:2:3 4/5/6 7 0 ");
    // A longitude of 0 is enough to lose the fix, although the latitude here is 1.
    QVERIFY(!tester.gpsFix && !tester.gprsOnline);
    // The same tester is used again on purpose: the 9 has no blank behind it, so the speed must
    // still be the 7 of the call before.
    tester.ParseValues("1 5 1:2:3 4/5/6 9");
    QCOMPARE(tester.speed, 7u);
}

void TestBWOLKAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Bwolk("BWOLK1").constData()) == 1);
    BWOLK_autotester tester("BWOLK1", "1006");
    // With both lists empty all four tests run and no option is on.
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // One status per test in the order of GetTestNames, 0 standing for passed.
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0}));
    QVERIFY(report.status.filter("red: ").isEmpty());
    // mid(1) drops the header row. The percentages are shares of the limit: 0.7 of 1 Watt is 70%,
    // 10 of 20 mA is 50%.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).mid(1).join('\n'),
             QStringList({"Power consumption | 1 Watt | 0.7 Watt | 70% | Passed",
                          "Current consumption | 20 mA | 10 mA | 50% | Passed"})
                 .join('\n'));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).mid(1), QStringList{"48 volt | BWOLK1 | BWOLK1 | 1.20 | DeviceName match"});
    const QStringList gps = Rows(report.TablesOf(kGps).value(0));
    QCOMPARE(gps.value(0), QString("Input voltage | Latitude | Longitude | Speed | Date | Time | GPS status"));
    // Minutes and seconds are left open because the simulated receiver's clock moves during the
    // run; a clock that does not move is an error, as the frozen row of failingRuns_data shows.
    QVERIFY2(QRegularExpression("^48 volt \\| 5574906 \\| 3761730 \\| 51 \\| 3-7-24 \\| 12:\\d+:\\d+ \\| Online$")
                 .match(gps.value(1))
                 .hasMatch(),
             qPrintable(gps.join('\n')));
    QCOMPARE(Rows(report.TablesOf(kGprs).value(0)), (QStringList{"Input voltage | GPRS status", "48 volt | Online"}));
    QCOMPARE(report.progress.last(), 100);
}

void TestBWOLKAutotester::failingRuns_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("row"); // pattern of the table's data row
    // 1.1 Watt against a limit of 1 Watt is 110%. The pattern is matched against the first data
    // row, so the current row below it is not looked at.
    QTest::newRow("too much power") << "\"powerW\": 1.1" << kPower
                                    << "^Power consumption \\| 1 Watt \\| 1.1 Watt \\| 110% \\| Failed$";
    // Position, speed and date are those of the passing run; the standing time alone turns the
    // status to Error.
    QTest::newRow("GPS clock standing still") << "\"gpsFrozen\": true" << kGps
                                              << "^48 volt \\| 5574906 \\| 3761730 \\| 51 \\| 3-7-24 \\| 12:30:45 \\| Error$";
    // The receiver's clock runs on with the stand's from wherever it stood: any time of day.
    QTest::newRow("GPS without a fix") << "\"longitude\": 0" << kGps
                                       << "^48 volt \\| 5574906 \\| 0 \\| 51 \\| 3-7-24 \\| \\d+:\\d+:\\d+ \\| Error$";
    QTest::newRow("modem down") << "\"gprsStatus\": 0" << kGprs << "^48 volt \\| Error \\(0\\)$";
}

void TestBWOLKAutotester::failingRuns()
{
    QFETCH(QString, extra);
    QFETCH(QString, test);
    QFETCH(QString, row);
    // A row that sets the power brings the whole member itself; going through Bwolk would put
    // powerW into the scenario twice.
    const QByteArray bench = extra.startsWith("\"powerW\"") ? Scenario("BWOLK", "bwolk", 1006, "BWOLK1", extra)
                                                            : Bwolk("BWOLK1", extra);
    QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    BWOLK_autotester tester("BWOLK1", "1006");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The title is turned into its place in the statuses; a title missing from GetTestNames would
    // give -1, which at() does not accept.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QCOMPARE(report.Section(test).value(0), QString("Result: test failed."));
    QVERIFY(report.status.contains("red: Result: test failed."));
    const QStringList rows = Rows(report.TablesOf(test).value(0)).mid(1);
    // The emptiness check has to come first, since first() on an empty list is not allowed.
    QVERIFY2(!rows.isEmpty() && QRegularExpression(row).match(rows.first()).hasMatch(), qPrintable(rows.join('\n')));
    // A failed test must still end with the supply switched off, not only a passed one.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBWOLKAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bwolk_autotester.moc"
