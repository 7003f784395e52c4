// The BZEFT and BMERK automatic testers: their test lists, the BZEFT values text, whole runs on the
// simulated stand passing and failing per test, the supply steps of the range option, and the BZEFT
// switch-off through the fuel sensor mode.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bmerk/bmerk_autotester.h"
#include "units/bzeft/bzeft_autotester.h"
#include "units/unitpackages.h"

using namespace unitrun;

namespace {

// Used both as the expected names and as the keys that Select, Section and TablesOf search by, so
// they must equal the tester's titles exactly.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRonku[] = "Fuel sensor inputs check.";
const char kFenrik[] = "FENRIK interface check.";
const char kOlvane[] = "OLVANE interface check.";
const char kRange[] = "Input voltage range check.";

// The extra members follow the default 4.0 Watt. A caller wanting another power has to take the
// default out of the returned text, as the first row of failingRuns_data does.
QByteArray Zeft(const QString& extra = QString())
{
    return Scenario("BZEFT", "bzeft", 1019, "BZEFT1", "\"powerW\": 4.0" + (extra.isEmpty() ? "" : ", " + extra));
}

QByteArray Merk(const QString& name, double watts)
{
    // The unit's type is its name up to the first digit: BMERK12 gives BMERK and BZELMA7 gives
    // BZELMA. Both run on the same bmerk model of the simulated stand.
    return Scenario(name.left(name.indexOf(QRegularExpression("\\d"))), "bmerk", 1018, name,
                    QString("\"powerW\": %1").arg(watts));
}

} // namespace

class TestBZEFTAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other tests. CreateUnitAutotester, used by testLists and
    // merkRuns, depends on the packages being registered.
    void initTestCase() { RegisterUnitPackages(); }

    void testLists();
    void valuesText_data();
    void valuesText();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
    void rangeSteps();
    void powerOffGoesThroughTheFuelMode();
    void powerOffTriesTheRestWhenTheFuelModeFails();
    void merkRuns_data();
    void merkRuns();
    void merkRangeSteps();
};

void TestBZEFTAutotester::testLists()
{
    std::unique_ptr<GenericAutotester> zeft(CreateUnitAutotester("BZEFT1", "1", "0"));
    // The cast checks that the name led to the right class, not merely to some tester.
    QVERIFY(dynamic_cast<BZEFT_autotester*>(zeft.get()) != nullptr);
    QCOMPARE(zeft->GetTestNames(), (QStringList{kPower, kCan, kRonku, kFenrik, kOlvane}));
    QCOMPARE(zeft->GetOptionNames(), QStringList{kRange});
    // Two unit names share one tester class, its test list and its 9 volt supply; only the limits
    // depend on the name.
    for (const char* name : {"BMERK12", "BZELMA7"}) {
        std::unique_ptr<GenericAutotester> merk(CreateUnitAutotester(name, "1", "0"));
        QVERIFY(dynamic_cast<BMERK_autotester*>(merk.get()) != nullptr);
        QCOMPARE(merk->GetTestNames(), (QStringList{kPower, kCan}));
        QCOMPARE(merk->GetOptionNames(), QStringList{kRange});
        QCOMPARE(merk->supplyVoltage, 9);
    }
    // The full pairs are 2 Watt and 170 mA for BMERK, 8 Watt and 600 mA for BZELMA; the rows of
    // merkRuns_data show them in the report.
    QCOMPARE(BMERK_autotester::LimitsOf("BMERK12").maxWatts, 2.0);
    QCOMPARE(BMERK_autotester::LimitsOf("BZELMA7").maxMilliamps, 600.0);
}

void TestBZEFTAutotester::valuesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fields"); // voltage9V level density temp fuel rotary pressure | olvane
    // The tester keeps the level as the raw 32775, where the manual window shows it as 0.70.
    QTest::newRow("mode 0") << "0 0 12 9.1 32775 846 24 0x0 " << "9.1 32775 846 24 0 0 0|";
    // The 24 has no blank behind it, so it is not taken and the temperature stays 0.
    QTest::newRow("mode 0 without the last blank") << "0 0 12 8.6 32775 846 24" << "8.6 32775 846 0 0 0 0|";
    // The 7 after the serial number is in none of the compared fields; the list goes on with 11 as
    // the fuel value.
    QTest::newRow("mode 1") << "1 1 12 7 11 306 97 0x0 " << "0 0 0 0 11 306 97|";
    // Everything behind the serial number is kept unchanged, with the line break and the closing
    // blank, and the numeric fields are not touched.
    QTest::newRow("mode 2 keeps the rest") << "1 2 12 127 127 \n127 127 " << "0 0 0 0 0 0 0|127 127 \n127 127 ";
    // An unknown mode fills nothing, though its fields are good numbers.
    QTest::newRow("other mode") << "1 3 12 5 5 5 5 " << "0 0 0 0 0 0 0|";
    QTest::newRow("not a number") << "0 0 12 x y z w " << "0 0 0 0 0 0 0|";
}

void TestBZEFTAutotester::valuesText()
{
    QFETCH(QString, text);
    QFETCH(QString, fields);
    // A new tester for each row: a 0 in the expected text then means a field not filled, not one
    // left over from the row before.
    BZEFT_autotester tester("BZEFT1", "1");
    tester.ParseValues(text);
    // The order must be that of the fields column, since the joined text is compared as a whole.
    const QString numbers = QStringList{QString::number(tester.voltage9V), QString::number(tester.sdoLevel),
                                        QString::number(tester.sdoDensity), QString::number(tester.sdoTemp),
                                        QString::number(tester.sdoFuel), QString::number(tester.sdoRotary),
                                        QString::number(tester.sdoPressure)}
                                .join(' ');
    QCOMPARE(numbers + '|' + tester.olvaneText, fields);
}

void TestBZEFTAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Zeft().constData()) == 1);
    BZEFT_autotester tester("BZEFT1", "1019");
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0}));
    // The power test is made at 51 volt, while the other tests below report 48.
    QCOMPARE(report.Section(kPower), (QStringList{"Result: test passed.", "Parameters: supply voltage 51 volt.", "<table>"}));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).value(1), QStringLiteral("48 volt | BZEFT1 | BZEFT1 | 1.20 | DeviceName match"));
    // Only the place of the node id line is special here: it stands between the parameters and the
    // table.
    QCOMPARE(report.Section(kCan), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                "Using NodeID = 12.", "<table>"}));
    // The error is the actual value less the expected one, 9 - 9 = 0; the brackets give the
    // allowed range.
    QCOMPARE(Rows(report.TablesOf(kRonku).value(0)),
             (QStringList{"Input voltage | Expected value | Actual value | Error | Connection status | Result",
                          "48 volt | 9 (8..13) volt | 9 volt | 0 volt | Online | Passed"}));
    QCOMPARE(Rows(report.TablesOf(kFenrik).value(0)).value(1), QStringLiteral("48 volt | Online | Passed"));
    QCOMPARE(Rows(report.TablesOf(kOlvane).value(0)).value(1), QStringLiteral("48 volt | Online | Passed"));
}

void TestBZEFTAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("row");
    // The default power is cut out, with its comma and blank, so that powerW stands in the
    // scenario once. 12 Watt of the allowed 10 is 120%.
    QTest::newRow("too much power") << Zeft("\"powerW\": 12.0").replace("\"powerW\": 4.0, ", "") << kPower
                                    << "Power consumption | 10 Watt | 12 Watt | 120% | Failed";
    // The 9 volt line is right here, yet the test fails: the sensor also has to answer.
    QTest::newRow("fuel sensor silent") << Zeft("\"deadInterfaces\": [\"fuel\"]") << kRonku
                                        << "48 volt | 9 (8..13) volt | 9 volt | 0 volt | Offline | Failed";
    // The reverse case: the sensor answers, but 7.9 volt is below the lowest allowed 8. The error
    // shown is 7.9 - 9 = -1.1.
    QTest::newRow("9 V line low") << Zeft("\"fuelVolts\": 7.9") << kRonku
                                  << "48 volt | 9 (8..13) volt | 7.9 volt | -1.1 volt | Online | Failed";
    QTest::newRow("FENRIK silent") << Zeft("\"deadInterfaces\": [\"fenrik\"]") << kFenrik << "48 volt | Offline | Failed";
    QTest::newRow("OLVANE silent") << Zeft("\"deadInterfaces\": [\"olvane\"]") << kOlvane << "48 volt | Offline | Failed";
}

void TestBZEFTAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(QString, row);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BZEFT_autotester tester("BZEFT1", "1019");
    // Only the test at issue is selected, so the failure in the report can come from no other.
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.Section(test).value(0), QStringLiteral("Result: test failed."));
    // Row 0 is the header, so value(1) is the first data row; value() gives an empty text instead
    // of failing when the table is missing.
    QCOMPARE(Rows(report.TablesOf(test).value(0)).value(1), row);
    QVERIFY(report.statuses.contains(1));
}

void TestBZEFTAutotester::rangeSteps()
{
    QVERIFY(StandSim_LoadScenario(Zeft().constData()) == 1);
    BZEFT_autotester tester("BZEFT1", "1019");
    Select(&tester, {kCan, kFenrik}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    for (const char* test : {kCan, kFenrik}) {
        const QStringList rows = Rows(report.TablesOf(test).value(0));
        // The header and one row for each of three voltages. The check also protects the indexing
        // below, as a failed one leaves the test.
        QCOMPARE(rows.size(), 4);
        // The lower end, the upper end, then back to the normal 48 volt.
        QVERIFY(rows[1].startsWith("46 volt") && rows[2].startsWith("51 volt") && rows[3].startsWith("48 volt"));
    }
    // 2 stands for a test that was not selected; the two selected ones are at places 1 and 3 of
    // the test list.
    QCOMPARE(report.statuses, (QList<int>{2, 0, 2, 0, 2}));
}

void TestBZEFTAutotester::powerOffGoesThroughTheFuelMode()
{
    QVERIFY(StandSim_LoadScenario(Zeft().constData()) == 1);
    BZEFT_autotester tester("BZEFT1", "1019");
    Select(&tester, {kOlvane}, {});
    // Cleared right before the run, so that the trace searched below holds this run's commands
    // alone.
    StandSim_ClearTrace();
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // After the OLVANE check: mode 0, the interface type written back to 0, then the supply at 0 V.
    const QStringList sent = testsupport::Sent({1, 3, 4});
    // The last write of type 0 is compared with the first write of type 1 below; the two commands
    // differ in one byte. If the put-back never went out, this is -1 and the order check fails.
    const int typeBack = sent.lastIndexOf(QStringLiteral("1:191018050400000000"));
    const int switchedToSerial = sent.indexOf(QStringLiteral("1:191018050401000000"));
    QVERIFY2(switchedToSerial >= 0 && typeBack > switchedToSerial, qPrintable(sent.join(' ')));
    // The search begins at the put-back, so a 0 volt command sent earlier in the run does not
    // count. The supply must go down only after the unit has been given its mode back.
    QVERIFY(testsupport::IndexOf(sent, "3:2201010000", typeBack) > typeBack);
    QVERIFY(testsupport::SupplyIsOff());
}

// The gateway refusing every command from the first test on: the unit's own put-back (the fuel mode)
// fails, and the rest of the switch-off is tried all the same: the clear routine closes the client SDO
// (refused as well), and the supply is at 0 V and off.
void TestBZEFTAutotester::powerOffTriesTheRestWhenTheFuelModeFails()
{
    QVERIFY(StandSim_LoadScenario(Zeft().constData()) == 1);
    BZEFT_autotester tester("BZEFT1", "1019");
    Select(&tester, {kOlvane}, {});
    // Atomic because the handler below is a direct connection and runs in whichever thread emits
    // the signal.
    std::atomic<bool> refusing{false};
    // Made after the flag and therefore destroyed before it, which ends the connection while the
    // flag the handler refers to still exists.
    QObject receiver;
    // Being direct, the handler finishes inside the emit: the fault is in place before the tester
    // takes its next step.
    QObject::connect(
        &tester, &GenericAutotester::TestFactorChanged, &receiver,
        [&refusing](const QString&) {
            // exchange gives back the former value, so only the first signal gets past here; later
            // ones would otherwise clear the trace again and lose commands the checks need.
            if (refusing.exchange(true))
                return;
            // From here on the trace shows only what was sent while the gateway refused.
            StandSim_ClearTrace();
            StandSim_InjectFault(1, -1, StandSimFaultStatus, 4, -1);
        },
        Qt::DirectConnection);
    const Report report = Run(&tester);
    // Taken back before the checks, since a failed check leaves the function at once and the fault
    // would reach the tests that follow.
    StandSim_ClearFaults();
    QVERIFY(report.finished);
    // Makes sure that the gateway really was refusing; without it a run that never set the fault
    // could pass.
    QVERIFY(refusing.load());
    const QStringList sent = testsupport::Sent({1, 3});
    // The trace records a command even though it was refused, so the closing of the client SDO can
    // be seen as tried.
    QVERIFY2(sent.contains(QStringLiteral("1:1700")), qPrintable(sent.join(' ')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestBZEFTAutotester::merkRuns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("watts");
    QTest::addColumn<QStringList>("powerRows");
    QTest::addColumn<int>("powerStatus");
    // 1.2 Watt at 12 volt is 100 mA. Against the limits that is 1.2 of 2, or 60%, and 100 of 170,
    // or 59% rounded.
    QTest::newRow("BMERK within its limits") << "BMERK12" << 1.2
                                             << QStringList{"Power consumption | 2 Watt | 1.2 Watt | 60% | Passed",
                                                            "Current consumption | 170 mA | 100 mA | 59% | Passed"}
                                             << 0;
    // 2.5 Watt at 12 volt is about 208 mA, reported as 210. The share is taken from the reported
    // figure: 210 of 170 is 124%.
    QTest::newRow("BMERK over its power") << "BMERK12" << 2.5
                                          << QStringList{"Power consumption | 2 Watt | 2.5 Watt | 125% | Failed",
                                                         "Current consumption | 170 mA | 210 mA | 124% | Failed"}
                                          << 1;
    // The same 2.5 Watt passes here: 31% of 8 Watt, and 210 of 600 mA is 35%.
    QTest::newRow("BZELMA takes the larger limits") << "BZELMA7" << 2.5
                                                    << QStringList{"Power consumption | 8 Watt | 2.5 Watt | 31% | Passed",
                                                                   "Current consumption | 600 mA | 210 mA | 35% | Passed"}
                                                    << 0;
}

void TestBZEFTAutotester::merkRuns()
{
    QFETCH(QString, name);
    QFETCH(double, watts);
    QFETCH(QStringList, powerRows);
    QFETCH(int, powerStatus);
    QVERIFY(StandSim_LoadScenario(Merk(name, watts).constData()) == 1);
    // Created by name through the registry, so that the row also covers the choice of class and
    // limits for that name.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(name, "1018", "0"));
    Select(tester.get(), {}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).mid(1), powerRows);
    // The power is measured at 12 volt, the upper end of the range, while the CAN test below runs
    // at 9.
    QCOMPARE(report.Section(kPower).value(1), QStringLiteral("Parameters: supply voltage 12 volt."));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).value(1),
             QString("9 volt | %1 | %1 | 1.20 | DeviceName match").arg(name));
    // Only the power status differs between the rows: the CAN test is still run, and passes, after
    // a failed power test.
    QCOMPARE(report.statuses, (QList<int>{powerStatus, 0}));
}

void TestBZEFTAutotester::merkRangeSteps()
{
    QVERIFY(StandSim_LoadScenario(Merk("BMERK12", 1.2).constData()) == 1);
    BMERK_autotester tester("BMERK12", "1018");
    Select(&tester, {kCan}, {kRange});
    StandSim_ClearTrace();
    const Report report = Run(&tester);
    const QStringList rows = Rows(report.TablesOf(kCan).value(0));
    QCOMPARE(rows.size(), 4);
    // The lowest and the highest voltage, then back to the normal 9 volt, the same order as for
    // BZEFT.
    QVERIFY(rows[1].startsWith("6 volt") && rows[2].startsWith("12 volt") && rows[3].startsWith("9 volt"));
    // The power test was not selected and has the status 2.
    QCOMPARE(report.statuses, (QList<int>{2, 0}));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBZEFTAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bzeft_autotester.moc"
