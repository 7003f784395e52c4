// The BSOMAR automatic tester: its test list, parameter and values texts, and whole runs on the
// simulated stand, passing and failing one test at a time, compared with the report's lines and cells.
#include "units/bsomar/bsomar_autotester.h"
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

using namespace unitrun;

namespace {

// These texts are also the keys by which tests are selected and their report sections and tables
// found, so they must equal the tester's own names to the letter; testList() compares them.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kCurrent[] = "Current sensor input check.";
const char kLogic[] = "Logic levels detection check.";
const char kKeysNormal[] = "Key check with UVS present and IN8A > 9V.";
const char kKeysNoUvs[] = "Key check with UVS absent and IN8A > 9V.";
const char kKeysNoIn8a[] = "Key check with UVS present and IN8A < 9V.";
const char kDisconnection[] = "IN6A and K1A+ disconnection check.";
const char kRange[] = "Input voltage range check.";

// Builds the scenario of one unit, serial 1026, drawing 4 W. The extra text is appended as further
// JSON members, so it must be a valid member list without a leading comma. A row that passes
// powerW again relies on the later value being the one used.
QByteArray Bsomar(const QString& extra = QString())
{
    return Scenario("BSOMAR", "bsomar", 1026, "BSOMAR1", "\"powerW\": 4.0" + (extra.isEmpty() ? "" : ", " + extra));
}

// Names the 17 inputs in column order. LevelRow() repeats its cell 17 times to match, so a column
// added or removed here needs the same change there and in the "IN5A dead" row.
const char kLogicHeader[] = "Input number | 1 (C5) | 2 (C4) | 3 (C2) | 4 (C1) | 5 (B6) | 6 (B6) | 7 (B4) | 11 (A5) | "
                            "12 (B3) | 13 (B2) | 15 (B1) | 17 (A4) | 18 (A3) | 19 (A2) | 20 (A1) | 21 (A7) | 22 (A8)";

QString LevelRow(const QString& first, const QString& cell)
{
    return first + QString(" | " + cell).repeated(17);
}

} // namespace

// The first tests call the tester's text functions directly, without a run. The later ones load a
// scenario, choose tests with Select() and judge the report that Run() returns.
class TestBSOMARAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList();
    void parameterTexts_data();
    void parameterTexts();
    void valuesText();
    void failedReadLeavesNoStaleValues();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
    void rangeOptionAddsSteps();
    void standErrorEndsWithTheSupplyOff();
    void throughTheRegistry();
};

void TestBSOMARAutotester::testList()
{
    BSOMAR_autotester tester("BSOMAR1", "1026");
    QCOMPARE(tester.GetTestNames(),
             (QStringList{kPower, kCan, kCurrent, kLogic, kKeysNormal, kKeysNoUvs, kKeysNoIn8a, kDisconnection}));
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
    // Status 2 means no verdict yet; a run turns it into 0 for passed or 1 for failed.
    for (int status : tester.GetTestStatuses())
        QCOMPARE(status, 2);
    QCOMPARE(tester.nodeId, 0u);
}

void TestBSOMARAutotester::parameterTexts_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<uint>("group");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("general, start values") << QStringList{} << 0u << 0u << "0 0 11  ";
    // The two thresholds, 25 and 15, are sent only when sendLogicThresholds is set; otherwise the
    // text ends after the 11.
    QTest::newRow("general with thresholds") << QStringList{"testVoltage=48", "thresholds"} << 0u << 0u << "0 48 11 25 15  ";
    QTest::newRow("discrete, start values") << QStringList{} << 1u << 0u << "1 0 0 2 0 0 0 0  ";
    QTest::newRow("discrete, UVS, keys, lines")
        << QStringList{"uvs", "trigger", "relay", "key0", "key5", "line0=1", "line7=2", "line23=1"} << 1u << 0u
        << "1 0 1 1 1 33 8388609 128  ";
    QTest::newRow("current, start values") << QStringList{} << 1u << 1u << "1 1 0 0 0 ";
    QTest::newRow("current, 12 mA into channel 2") << QStringList{"current=12", "channel=2"} << 1u << 1u << "1 1 12 0 2 ";
    QTest::newRow("mode above 1 sends nothing") << QStringList{} << 1u << 2u << "";
}

void TestBSOMARAutotester::parameterTexts()
{
    QFETCH(QStringList, fields);
    QFETCH(uint, group);
    QFETCH(uint, mode);
    BSOMAR_autotester tester("BSOMAR1", "1026");
    for (const QString& field : fields) {
        // A field without "=" gives 0 here, which does no harm because the switches and keys
        // ignore the value and are simply set to true.
        const int value = field.section('=', 1).toInt();
        if (field.startsWith("testVoltage"))
            tester.testVoltage = value;
        else if (field == "thresholds")
            tester.sendLogicThresholds = true;
        else if (field == "uvs")
            tester.uvsPresent = true;
        else if (field == "trigger")
            tester.triggerOn = true;
        else if (field == "relay")
            tester.relay1On = true;
        else if (field.startsWith("key"))
            tester.keyOutputs[field.mid(3).toInt()] = true;
        else if (field.startsWith("line"))
            tester.lineStates[field.mid(4).section('=', 0, 0).toInt()] = value;
        else if (field.startsWith("current"))
            tester.currentFed = value;
        else if (field.startsWith("channel"))
            tester.currentChannel = value;
    }
    QTEST(tester.ParameterText(group, mode), "text");
}

void TestBSOMARAutotester::valuesText()
{
    BSOMAR_autotester tester("BSOMAR1", "1026");
    // The result is the number of complete fields. The first six go to measuredValues; the last
    // three are masks: 255 sets bits 0 to 7 of A, 63 sets bits 0 to 5 of B and C.
    QCOMPARE(tester.ParseValues("3.1 0.5 12.0 4.0 8.1 12.2 255 63 63 "), 9);
    QCOMPARE(tester.measuredValues[0], 3.1);
    QCOMPARE(tester.measuredValues[5], 12.2);
    for (int i = 0; i < 6; ++i)
        QVERIFY(tester.inputBitsA[i] && tester.inputBitsB[i] && tester.inputBitsC[i]);
    QVERIFY(tester.inputBitsA[7]);
    // Without the last blank the last field is no field.
    QCOMPARE(tester.ParseValues("1 2 3 4 5 6 0 0 0"), 8);
    // The ninth field was dropped, so C keeps the bits of the previous parse, while the eighth was
    // read and cleared B. ParseValues() therefore does not reset what a short text leaves out; the
    // next test covers the clearing on a failed read.
    QVERIFY(tester.inputBitsC[0]);
    QVERIFY(!tester.inputBitsB[0]);
}

void TestBSOMARAutotester::failedReadLeavesNoStaleValues()
{
    QVERIFY(testsupport::OpenStand());
    QVERIFY(StandSim_LoadScenario(Bsomar().constData()) == 1);
    BSOMAR_autotester tester("BSOMAR1", "1026");
    OperationORV operation;
    // Outside a run the tester has no operation of its own, so the test lends it one and does by
    // hand what must precede a reading: create the block, set the supply, send the parameters.
    tester.operation = &operation;
    operation.CreateBlock("BSOMAR1", 12);
    operation.SetVoltage(48);
    operation.SetParameters("1 1 12 0 2 ");
    QVERIFY(tester.ReadTestValues());
    // Indexes 3 to 5 hold channels 1 to 3, so the 12 mA sent into channel 2 comes back at index 4.
    QCOMPARE(tester.measuredValues[4], 12.0);
    // The unit stops answering: the reading fails and nothing of the last one is left.
    StandSim_InjectFault(1, 0x18, StandSimFaultStatus, 4, -1);
    QVERIFY(!tester.ReadTestValues());
    QCOMPARE(tester.measuredValues[4], 0.0);
    StandSim_ClearFaults();
    // The operation was declared after the tester and is destroyed first, so the pointer is taken
    // back before it would dangle.
    tester.operation = nullptr;
}

void TestBSOMARAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Bsomar().constData()) == 1);
    BSOMAR_autotester tester("BSOMAR1", "1026");
    // The empty test list selects all eight tests, as the eight verdicts below show; the empty
    // option list leaves the range check out.
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));

    QCOMPARE(report.Section(kPower), (QStringList{"Result: test passed.", "Parameters: supply voltage 51 volt.", "<table>"}));
    // mid(1) skips the header row. Each percentage comes from its own row: 4 of 10 Watt is 40%,
    // while 80 of 197 mA is 40.6%, shown as 41%.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).mid(1),
             (QStringList{"Power consumption | 10 Watt | 4 Watt | 40% | Passed",
                          "Current consumption | 197 mA | 80 mA | 41% | Passed"}));
    QCOMPARE(report.Section(kCan), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                "Using NodeID = 12.", "<table>"}));
    QCOMPARE(Row(report.TablesOf(kCan).value(0).value(1)), QString("48 volt | BSOMAR1 | BSOMAR1 | 1.20 | DeviceName match"));

    QCOMPARE(Rows(report.TablesOf(kCurrent).value(0)),
             (QStringList{"Input voltage | Expected values | Measured CH1 | Measured CH2 | Measured CH3 | Maximum error | Result",
                          "48 volt | 4 ;8 ;12 ;16 ;20 | 4.0 ;8.0 ;12.0 ;16.0 ;20.0 | 4.0 ;8.0 ;12.0 ;16.0 ;20.0 | "
                          "4.0 ;8.0 ;12.0 ;16.0 ;20.0 | 0.00 ;0.00 ;0.00 ;0.00 ;0.00 | Passed"}));

    QStringList logic;
    // The logic check runs once per pair of thresholds, and each pass writes its own heading,
    // verdict and table. A single closing result follows the three.
    for (const char* pair : {"80 and 90", "5 and 15", "45 and 80"})
        logic << QString("Test for logic levels of %1 volt").arg(pair) << "Result: test passed."
              << "Parameters: supply voltage 48 volt." << "<table>";
    logic << "Test result: test passed.";
    QCOMPARE(report.Section(kLogic), logic);
    // Table 1 belongs to the second pair, 5 and 15 volt. 10 V lies between the thresholds, so an
    // input keeps its last state there: 0 on the way up, 1 after 20 V, and 0 again only at 1 V.
    QCOMPARE(Rows(report.TablesOf(kLogic).value(1)),
             (QStringList{kLogicHeader, LevelRow("Level at 10 V.", "0"), LevelRow("Level at 20 V.", "1"),
                          LevelRow("Level at 10 V.", "1"), LevelRow("Level at 1 V.", "0"),
                          LevelRow("Result", "Passed")}));

    const QString keyHeader = "Key number | K1A | K1B | K2B | K1C | K2C";
    // The last two keys read inverted: switched on, K1C and K2C give 0 where the other three give
    // 1.
    QCOMPARE(Rows(report.TablesOf(kKeysNormal).value(0)),
             (QStringList{keyHeader, "Output state (key on) | IN4A=1 | IN4B=1 | IN3B=1 | IN1C=0 | IN4C=0",
                          "Output state (key off) | IN4A=0 | IN4B=0 | IN3B=0 | IN1C=1 | IN4C=1",
                          "Result | Passed | Passed | Passed | Passed | Passed"}));
    // With UVS absent the keys must not act, so the "key on" row carries the same levels as the
    // "key off" row of the normal check.
    QCOMPARE(Rows(report.TablesOf(kKeysNoUvs).value(0)).value(1),
             QString("Output state (key on) | IN4A=0 | IN4B=0 | IN3B=0 | IN1C=1 | IN4C=1"));
    // This check gives two verdicts but only the first comes with a table, hence the single
    // "<table>" entry.
    QCOMPARE(report.Section(kKeysNoIn8a), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                       "<table>", "Test result: test passed.",
                                                       "Result: test passed.", "Parameters: supply voltage 48 volt."}));
    QCOMPARE(Rows(report.TablesOf(kDisconnection).value(0)),
             (QStringList{"Input voltage | Normal mode | IN5A < 30V | IN6B < 15V | Both | Result",
                          "48 volt | Line short | Line open | Line short | Line open | Passed"}));
    QVERIFY(report.status.filter("red: ").isEmpty());
    QCOMPARE(report.progress.last(), 100);
}

void TestBSOMARAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    // Row of the first table that shows the fault, and its index.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cells");

    QTest::newRow("too much power") << Bsomar("\"powerW\": 11.0") << kPower << 1
                                    << "Power consumption | 10 Watt | 11 Watt | 110% | Failed";
    QTest::newRow("loop readings 0.3 mA high")
        << Bsomar("\"loopErrorMa\": 0.3") << kCurrent << 1
        << "48 volt | 4 ;8 ;12 ;16 ;20 | 4.3 ;8.3 ;12.3 ;16.3 ;20.3 | 4.3 ;8.3 ;12.3 ;16.3 ;20.3 | "
           "4.3 ;8.3 ;12.3 ;16.3 ;20.3 | 0.30 ;0.30 ;0.30 ;0.30 ;0.30 | Failed";
    // A5 is input 11, the eighth of the 17 columns: seven passed, one failed, nine passed.
    QTest::newRow("IN5A dead") << Bsomar("\"deadInputs\": [\"A5\"]") << kLogic << 5
                               << "Result" + QString(" | Passed").repeated(7) + " | Failed" + QString(" | Passed").repeated(9);
    QTest::newRow("keys that never switch") << Bsomar("\"keysStuck\": true") << kKeysNormal << 3
                                            << "Result | Failed | Failed | Failed | Failed | Failed";
    // A6 is not among the columns of the logic table, so this dead input is looked for in the
    // disconnection check, where every mode then reads as an open line.
    QTest::newRow("IN6A dead") << Bsomar("\"deadInputs\": [\"A6\"]") << kDisconnection << 1
                               << "48 volt | Line open | Line open | Line open | Line open | Failed";
}

void TestBSOMARAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(int, row);
    QFETCH(QString, cells);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BSOMAR_autotester tester("BSOMAR1", "1026");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    const QList<ORVTable> tables = report.TablesOf(test);
    QVERIFY(!tables.isEmpty());
    QCOMPARE(Row(tables.at(0).value(row)), cells);
    // Only one test is selected, yet the statuses are indexed by the position in the full test
    // list, so the verdict has to be looked up by name.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.filter("red: ").size() >= 1);
}

void TestBSOMARAutotester::rangeOptionAddsSteps()
{
    QVERIFY(StandSim_LoadScenario(Bsomar().constData()) == 1);
    BSOMAR_autotester tester("BSOMAR1", "1026");
    Select(&tester, {kCan, kDisconnection}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    for (const char* test : {kCan, kDisconnection}) {
        const ORVTable table = report.TablesOf(test).value(0);
        // The header and three supply steps. Without the option passingRun() finds only the 48
        // volt row in the disconnection table; the option puts 46 and 51 volt before it.
        QCOMPARE(table.size(), 4);
        QCOMPARE(QStringList({table.at(1).at(0), table.at(2).at(0), table.at(3).at(0)}),
                 (QStringList{"46 volt", "51 volt", "48 volt"}));
    }
}

void TestBSOMARAutotester::standErrorEndsWithTheSupplyOff()
{
    QVERIFY(StandSim_LoadScenario(Bsomar().constData()) == 1);
    BSOMAR_autotester tester("BSOMAR1", "1026");
    Select(&tester, {kCurrent}, {});
    // The power supply fails from the current test's supply step on.
    StandSim_InjectFaultAfter(3, 0x22, StandSimFaultStatus, 4, 1, 3);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The supply fails before the first reading, so no table of currents may appear. The 0x22
    // injected above is the error code 34 in the message below.
    QVERIFY(report.TablesOf(kCurrent).isEmpty());
    // The stand failed, not the unit: the test it cut and the run have no verdict, and the report says why.
    VerifyStandEndedTheRun(report, "Error status 4; address 3 (Power supply (M2)); error code 34, 3.");
}

void TestBSOMARAutotester::throughTheRegistry()
{
    QVERIFY(RegisterAutotesterCreator("BSOMAR", &CreateAutotester<BSOMAR_autotester>, nullptr));
    // The creator is registered for "BSOMAR" while the unit is called "BSOMAR1", so the lookup has
    // to find the family from the full name. The cast below proves that the right class was made.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BSOMAR1", "1026", ""));
    QVERIFY(qobject_cast<BSOMAR_autotester*>(tester.get()) != nullptr);
    QCOMPARE(tester->GetOptionNames(), QStringList{kRange});
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBSOMARAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bsomar_autotester.moc"
