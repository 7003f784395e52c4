// The BFOSK automatic tester, built and run directly (no registry row creates it): its test list,
// a passing run, one failing run per test, and the CAN rows of the range option.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bfosk/bfosk_autotester.h"
#include "units/unitpackages.h"

using namespace unitrun;

namespace {

const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";

QByteArray Bfosk(const QString& extra = QString())
{
    return Scenario("BFOSK", "bfosk", 1035, "BFOSK12", "\"powerW\": 2.5" + (extra.isEmpty() ? "" : ", " + extra));
}

const char kPowerHeader[] = "Parameter | Maximum value | Actual value | Margin usage | Result";
const char kCanHeader[] = "Input voltage | Expected name | Actual name | Firmware version | Result";

} // namespace

class TestBFOSKAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList();
    void notInTheRegistry();
    void passingRun();
    void rangeOptionAddsTwoSteps();
    void failingRuns_data();
    void failingRuns();
};

void TestBFOSKAutotester::testList()
{
    BFOSK_autotester tester("BFOSK12", "1035");
    QCOMPARE(tester.GetTestNames(), (QStringList{kPower, kCan}));
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
    for (int status : tester.GetTestStatuses())
        QCOMPARE(status, 2);
    QCOMPARE(BFOSK_autotester::kPowerRow.limits.maxWatts, 5.0);
    QCOMPARE(BFOSK_autotester::kPowerRow.limits.maxMilliamps, 98.0);
}

void TestBFOSKAutotester::notInTheRegistry()
{
    RegisterUnitPackages();
    const AutotesterEntry* row = FindAutotesterEntry(QStringLiteral("BFOSK12"));
    QVERIFY(row != nullptr);
    QVERIFY(row->create == nullptr && row->createWithText == nullptr);
    QVERIFY(CreateUnitAutotester(QStringLiteral("BFOSK12"), QStringLiteral("1035"), QString()) == nullptr);
}

void TestBFOSKAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Bfosk().constData()) == 1);
    BFOSK_autotester tester("BFOSK12", "1035");
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0}));
    QCOMPARE(report.Section(kPower), (QStringList{"Result: test passed.", "Parameters: supply voltage 51 volt.", "<table>"}));
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)),
             (QStringList{kPowerHeader, "Power consumption | 5 Watt | 2.5 Watt | 50% | Passed",
                          "Current consumption | 98 mA | 50 mA | 51% | Passed"}));
    QCOMPARE(report.Section(kCan), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                "Using NodeID = 12.", "<table>"}));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)),
             (QStringList{kCanHeader, "48 volt | BFOSK12 | BFOSK12 | 1.20 | DeviceName match"}));
    QCOMPARE(report.status, (QStringList{"green: Connected to the unit. 48 V.", "green: Result: test passed.",
                                         "green: Result: test passed.", "green: Overall test result: test passed."}));
    // The run ends with the unit's supply taken away.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestBFOSKAutotester::rangeOptionAddsTwoSteps()
{
    QVERIFY(StandSim_LoadScenario(Bfosk().constData()) == 1);
    BFOSK_autotester tester("BFOSK12", "1035");
    Select(&tester, {kCan}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QStringList volts;
    for (const QString& row : Rows(report.TablesOf(kCan).value(0)).mid(1))
        volts << row.section(" | ", 0, 0);
    QCOMPARE(volts, (QStringList{"46 volt", "51 volt", "48 volt"}));
    // The option never runs as an activity.
    QCOMPARE(report.statuses, (QList<int>{2, 0}));
}

void TestBFOSKAutotester::failingRuns_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QString>("row"); // the failing table row, or the report line that says why
    QTest::newRow("power over 5 W") << "\"powerW\": 6.0" << QList<int>{1, 0}
                                    << "Power consumption | 5 Watt | 6 Watt | 120% | Failed";
    // The name the unit tells loses its dashes: a name of dashes alone is no name, which tells no type:
    // no test runs, and the run gives no verdict.
    QTest::newRow("no name") << "\"deviceName\": \"--\"" << QList<int>{2, 2}
                             << "Error: The unit with serial number 1035 answered, but its name could not be read. No test is run.";
    // A unit that names itself as another type is not certified as this one: no test runs.
    QTest::newRow("another unit's name ends the run")
        << "\"deviceName\": \"BFOSK13\"" << QList<int>{2, 2}
        << "Error: the unit names itself BFOSK13, not the tested type BFOSK12; no test is run.";
}

void TestBFOSKAutotester::failingRuns()
{
    QFETCH(QString, extra);
    QFETCH(QList<int>, statuses);
    QFETCH(QString, row);
    QByteArray scenario = Bfosk(extra);
    // A later key wins in the scenario text.
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BFOSK_autotester tester("BFOSK12", "1035");
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, statuses);
    QStringList rows = report.lines;
    for (const ORVTable& table : report.tables)
        rows << Rows(table);
    QVERIFY2(rows.contains(row), qPrintable(rows.join('\n')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBFOSKAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bfosk_autotester.moc"
