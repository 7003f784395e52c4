// The BRUSK automatic tester: its test list by unit name, a whole passing run on the simulated stand,
// and one failing scenario per test, compared with the report's lines and table cells.
#include "units/brusk/brusk_autotester.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"

using namespace unitrun;

namespace {

// Checks which tests the BRUSK tester offers for a unit name, how it reads a values text, and what
// it reports from runs on the simulated stand. A run loads a scenario made by Brusk, selects
// tests, and compares the Report by test name. These names must therefore equal the tester's own,
// since they select a test, find its status and find its section. Only the power and CAN bus tests
// are expected to write a table; the others are judged by their result lines.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";
// Expected for the name BRUSK2 and placed after the CAN2 test, in this order.
const QStringList kInterfaces{"GPS test.", "GPRS test.", "RS485-1 test.", "RS485-2 test.", "RS232-2 test."};

// The power of 12 watts is already included, so extra must not bring a powerW of its own;
// failingRuns goes straight to Scenario in that case.
QByteArray Brusk(const QString& name, const QString& extra = QString())
{
    return Scenario("BRUSK", "brusk", 1008, name, "\"powerW\": 12.0" + (extra.isEmpty() ? QString() : ", " + extra));
}

} // namespace

class TestBRUSKAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList_data();
    void testList();
    void valuesText();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
};

void TestBRUSKAutotester::testList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tests");
    QTest::newRow("BRUSK2: every interface") << "BRUSK2" << QStringList{kPower, kCan, "CAN2 exchange test."} + kInterfaces;
    QTest::newRow("BRUSK1: CAN2 only") << "BRUSK1" << QStringList{kPower, kCan, "CAN2 exchange test."};
    // The name has to match as a whole: comparing only its beginning would give BRUSK22 the
    // interface tests too.
    QTest::newRow("BRUSK22 is not BRUSK2") << "BRUSK22" << QStringList{kPower, kCan, "CAN2 exchange test."};
}

void TestBRUSKAutotester::testList()
{
    QFETCH(QString, name);
    QFETCH(QStringList, tests);
    BRUSK_autotester tester(name, "1008");
    QCOMPARE(tester.GetTestNames(), tests);
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
    QVERIFY(tester.highPower);
    // 45000 milliseconds, that is 45 seconds.
    QCOMPARE(tester.readyDelayMs, 45000u);
}

void TestBRUSKAutotester::valuesText()
{
    BRUSK_autotester tester("BRUSK2", "1008");
    // The first field is the serial number, and a value other than 0 there counts as CAN 1 passed.
    // The next six are CAN2, GPS, GPRS, RS485-1, RS485-2 and RS232-2, so the two zeros fail GPS
    // and RS485-2. The closing 9 is one field too many and is ignored.
    tester.ParseValues("1008 1 0 1 1 0 1 9 ");
    QVERIFY(tester.can1Passed && tester.can2Passed && !tester.gpsPassed && tester.gprsPassed && tester.rs485_1Passed
            && !tester.rs485_2Passed && tester.rs232_2Passed);
    // Fields the text lacks keep their values; the field without its blank is not taken.
    tester.ParseValues("0 0 1");
    // The zeros clear CAN 1 and CAN 2. The 1 for GPS has no blank after it, so GPS stays failed,
    // and GPRS, which the text does not reach, stays passed from the first call.
    QVERIFY(!tester.can1Passed && !tester.can2Passed && !tester.gpsPassed && tester.gprsPassed);
}

void TestBRUSKAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Brusk("BRUSK2").constData()) == 1);
    BRUSK_autotester tester("BRUSK2", "1008");
    // Two empty lists mean every test and no range check, so each table has a single 48 volt row.
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(report.status.filter("red: ").isEmpty());
    // The margin is the share of the limit in use: 12 of 30 watts is 40%, and 240 of 500 mA is
    // 48%.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).join('\n'),
             QStringList({"Parameter | Maximum value | Actual value | Margin usage | Result",
                          "Power consumption | 30 Watt | 12 Watt | 40% | Passed",
                          "Current consumption | 500 mA | 240 mA | 48% | Passed"})
                 .join('\n'));
    // "<table>" marks the place of the table among the section's lines. The tester was given no
    // node id here, and the report names 12.
    QCOMPARE(report.Section(kCan), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                "Using NodeID = 12.", "<table>"}));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).join('\n'),
             QStringList({"Input voltage | Expected name | Actual name | Firmware version | Result",
                          "48 volt | BRUSK2 | BRUSK2 | 1.20 | DeviceName match"})
                 .join('\n'));
    // The whole section is compared, so an extra line or a table in one of these tests would fail
    // here.
    for (const QString& test : QStringList{"CAN2 exchange test."} + kInterfaces)
        QCOMPARE(report.Section(test), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt."}));
    QCOMPARE(report.progress.last(), 100);
}

void TestBRUSKAutotester::failingRuns_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("test");
    // The data rows of the test's table; none for the tests that write only result lines.
    QTest::addColumn<QStringList>("rows");
    // Both rows go over their limits: 31 of 30 watts is 103%, and 610 of 500 mA is 122%.
    QTest::newRow("too much power") << "\"powerW\": 31.0" << kPower
                                    << QStringList{"Power consumption | 30 Watt | 31 Watt | 103% | Failed",
                                                   "Current consumption | 500 mA | 610 mA | 122% | Failed"};
    QTest::newRow("CAN2 silent") << "\"faults\": [\"CAN2\"]" << "CAN2 exchange test." << QStringList{};
    QTest::newRow("no GPS") << "\"faults\": [\"GPS\"]" << "GPS test." << QStringList{};
    QTest::newRow("no GPRS") << "\"faults\": [\"GPRS\"]" << "GPRS test." << QStringList{};
    QTest::newRow("RS485-1 silent") << "\"faults\": [\"RS485_1\"]" << "RS485-1 test." << QStringList{};
    QTest::newRow("RS485-2 silent") << "\"faults\": [\"RS485_2\"]" << "RS485-2 test." << QStringList{};
    QTest::newRow("RS232-2 silent") << "\"faults\": [\"RS232_2\"]" << "RS232-2 test." << QStringList{};
}

void TestBRUSKAutotester::failingRuns()
{
    QFETCH(QString, extra);
    QFETCH(QString, test);
    QFETCH(QStringList, rows);
    // A power in extra has to replace the bench's 12 watts rather than stand beside it. It is
    // recognised only at the very start of extra, so powerW must be the first key there.
    const QByteArray bench = extra.startsWith("\"powerW\"") ? Scenario("BRUSK", "brusk", 1008, "BRUSK2", extra)
                                                            : Brusk("BRUSK2", extra);
    QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    BRUSK_autotester tester("BRUSK2", "1008");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // statuses has an entry for each test in the list, not just the selected one, so the index is
    // looked up in the full list of names.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QCOMPARE(report.Section(test).value(0), QString("Result: test failed."));
    QVERIFY(report.status.contains("red: Result: test failed."));
    // An empty rows list is an expectation too: such a test must not write any table.
    if (!rows.isEmpty())
        QCOMPARE(Rows(report.TablesOf(test).value(0)).mid(1).join('\n'), rows.join('\n'));
    else
        QVERIFY(report.TablesOf(test).isEmpty());
    // The unit's supply is off at the end of the run.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBRUSKAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_brusk_autotester.moc"
