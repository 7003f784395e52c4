// The BGLIMC automatic tester: its test list, whole runs on the simulated stand with and without the
// supply range, one failing scenario per test, a stop during the input lines test, and the registry
// row; the BLORT tester, which shares the input lines test, in one passing run.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bglimc/bglimc_autotester.h"
#include "units/blort/blort_autotester.h"

using namespace unitrun;

namespace {

const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kLines[] = "Input lines test.";
const char kRange[] = "Input voltage range check.";

// Builds the scenario of a unit that draws 3 W. Extra settings are joined with a comma only when
// there are some, so the default text has no dangling separator.
QByteArray Glimc(const QString& extra = QString())
{
    return Scenario("BGLIMC", "bglimc", 1023, "GLIMC1", "\"powerW\": 3.0" + (extra.isEmpty() ? "" : ", " + extra));
}

// The whole table expected from the input lines test at one supply voltage. A non-empty argument
// is the complete result row of a failed run; the fourth channel, I2, then reads zero at both
// stimulus levels, which matches a scenario with dead input 4 and no other.
QStringList LinesTable(const QString& failed = QString())
{
    QStringList rows{"Input | U1 | U2 | I1 | I2 | I3",
                     "Expected value | 35 V | 35 V | 50 mV | 50 mV | 50 mV",
                     "Actual value | 35.00 V | 35.00 V | 50.00 mV | 50.00 mV | 50.00 mV",
                     "Expected value | 50 V | 50 V | 70 mV | 70 mV | 70 mV",
                     "Actual value | 50.00 V | 50.00 V | 70.00 mV | 70.00 mV | 70.00 mV",
                     "Result | Passed | Passed | Passed | Passed | Passed"};
    if (!failed.isEmpty()) {
        // Rows 2 and 4 hold the actual values of the two stimulus levels and row 5 the result, so
        // these indexes must follow any change to the list above.
        rows[2] = "Actual value | 35.00 V | 35.00 V | 50.00 mV | 0.00 mV | 50.00 mV";
        rows[4] = "Actual value | 50.00 V | 50.00 V | 70.00 mV | 0.00 mV | 70.00 mV";
        rows[5] = failed;
    }
    return rows;
}

} // namespace

class TestBGLIMCAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList();
    void passingRun_data();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
    void stoppedWhileMeasuring();
    void throughTheRegistry();
    void blortSharesTheInputLinesTest();
};

void TestBGLIMCAutotester::testList()
{
    BGLIMC_autotester tester("BGLIMC1", "1023");
    QCOMPARE(tester.GetTestNames(), (QStringList{kPower, kCan, kLines}));
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
    // Status 2 means that a test has no result yet; a run turns it into 0 for passed or 1 for
    // failed.
    for (int status : tester.GetTestStatuses())
        QCOMPARE(status, 2);
    QCOMPARE(tester.nodeId, 0u);
    QCOMPARE(tester.lineCount, 5);
}

void TestBGLIMCAutotester::passingRun_data()
{
    QTest::addColumn<bool>("range");
    QTest::addColumn<QStringList>("volts");
    QTest::newRow("48 V only") << false << QStringList{"48"};
    // The order counts: the tables, CAN rows and section lines are compared in the sequence of
    // these voltages, and the range run ends at 48 V.
    QTest::newRow("supply range") << true << QStringList{"46", "51", "48"};
}

void TestBGLIMCAutotester::passingRun()
{
    QFETCH(bool, range);
    QFETCH(QStringList, volts);
    QVERIFY(StandSim_LoadScenario(Glimc().constData()) == 1);
    BGLIMC_autotester tester("BGLIMC1", "1023");
    // An empty test list selects all tests, as the three zero statuses below show. The supply
    // range is an option and has to be named.
    Select(&tester, {}, range ? QStringList{kRange} : QStringList{});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0}));
    QVERIFY2(tester.RunCompleted(), "the run ends its own way");

    // 3 W of the allowed 10 W is a margin usage of 30%. value() gives an empty item when a table
    // or row is missing, so the comparison fails instead of reading out of bounds.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).value(1), QString("Power consumption | 10 Watt | 3 Watt | 30% | Passed"));
    QStringList canRows{"Input voltage | Expected name | Actual name | Firmware version | Result"};
    for (const QString& v : volts)
        canRows << v + " volt | BGLIMC1 | BGLIMC1 | 1.20 | DeviceName match";
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)), canRows);

    QStringList section;
    for (const QString& v : volts)
        section << "Result: test passed." << "Parameters: supply voltage " + v + " volt." << "<table>";
    // Each supply voltage adds its own result, parameters and table, while the closing verdict
    // comes once after the last of them: four entries for 48 V only, ten for the range.
    section << "Test result: test passed.";
    QCOMPARE(report.Section(kLines), section);
    const QList<ORVTable> tables = report.TablesOf(kLines);
    QCOMPARE(tables.size(), volts.size());
    for (const ORVTable& table : tables)
        QCOMPARE(Rows(table), LinesTable());
    for (const QString& v : volts)
        QVERIFY(report.status.contains("green: Test at supply voltage of " + v + " volt."));
    // Only the last progress value is checked, so the steps in between may change freely.
    QCOMPARE(report.progress.last(), 100);
}

void TestBGLIMCAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QStringList>("rows");

    // Both limits are exceeded: 12 W of 10 W is 120%, and 240 mA of 196 mA is 122.4%, shown as
    // 122%. The rows are compared as a whole, heading included.
    QTest::newRow("too much power") << Scenario("BGLIMC", "bglimc", 1023, "GLIMC1", "\"powerW\": 12.0") << kPower
                                    << QStringList{"Parameter | Maximum value | Actual value | Margin usage | Result",
                                                   "Power consumption | 10 Watt | 12 Watt | 120% | Failed",
                                                   "Current consumption | 196 mA | 240 mA | 122% | Failed"};
    // Input 4 of the scenario is counted from 1 and is the I2 column, so the fourth verdict fails
    // and its neighbours must still pass.
    QTest::newRow("dead shunt input") << Glimc("\"deadInputs\": [4]") << kLines
                                      << LinesTable("Result | Passed | Passed | Passed | Failed | Passed");
}

void TestBGLIMCAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(QStringList, rows);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BGLIMC_autotester tester("BGLIMC1", "1023");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(Rows(report.TablesOf(test).value(0)), rows);
    // The place of the status is looked up by name, because the rows run different tests and the
    // status list keeps the order of the test names.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.contains("red: Result: test failed."));
}

void TestBGLIMCAutotester::stoppedWhileMeasuring()
{
    QVERIFY(StandSim_LoadScenario(Glimc().constData()) == 1);
    BGLIMC_autotester tester("BGLIMC1", "1023");
    Select(&tester, {kLines}, {});
    // The third argument names the test during which the run is stopped. The run must still finish
    // in an orderly way, which the next check confirms.
    const Report report = Run(&tester, 60000, kLines);
    QVERIFY(report.finished);
    // A stopped test gets neither a pass nor a fail: its status stays 2, and no half-filled table
    // reaches the report.
    QCOMPARE(report.statuses.at(2), 2);
    QVERIFY(report.tables.isEmpty());
    // The unit's own supply (channel 1) and the stimulus (channel 0) end at 0 V and off.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestBGLIMCAutotester::throughTheRegistry()
{
    // The creator is registered under the name without its number, and the request for "GLIMC1"
    // below has to find it.
    QVERIFY(RegisterAutotesterCreator("GLIMC", &CreateAutotester<BGLIMC_autotester>, nullptr));
    // The caller owns the new tester, so the smart pointer deletes it even when one of the checks
    // below leaves the function early.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("GLIMC1", "1023", ""));
    QVERIFY(qobject_cast<BGLIMC_autotester*>(tester.get()) != nullptr);
    // The registry row was asked for "GLIMC1", yet the tester carries the device type "BGLIMC1",
    // the same one the other tests pass to the constructor directly.
    QCOMPARE(tester->deviceType, QString("BGLIMC1"));
}

void TestBGLIMCAutotester::blortSharesTheInputLinesTest()
{
    QVERIFY(StandSim_LoadScenario(Scenario("BLORT", "blort", 1005, "BLORT1", "\"powerW\": 6.0").constData()) == 1);
    BLORT_autotester tester("BLORT1", "1005");
    Select(&tester, {kLines}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The shared test takes its levels and wording from the unit: here three stimulus levels
    // instead of two, inputs named by number, and whole values without decimals.
    QCOMPARE(Rows(report.TablesOf(kLines).value(0)),
             (QStringList{"Input | 1 | 2 | 3 | 4 | 5", "Expected value | 12 V | 12 V | 20 mV | 20 mV | 20 mV",
                          "Actual value | 12 V | 12 V | 20 mV | 20 mV | 20 mV",
                          "Expected value | 35 V | 35 V | 50 mV | 50 mV | 50 mV",
                          "Actual value | 35 V | 35 V | 50 mV | 50 mV | 50 mV",
                          "Expected value | 50 V | 50 V | 70 mV | 70 mV | 70 mV",
                          "Actual value | 50 V | 50 V | 70 mV | 70 mV | 70 mV",
                          "Result | Passed | Passed | Passed | Passed | Passed"}));
    QCOMPARE(report.statuses.at(2), 0);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGLIMCAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bglimc_autotester.moc"
