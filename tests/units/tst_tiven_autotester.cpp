// The TIVEN automatic tester: its test list, parameter and values texts, the judging of a DPS point,
// and whole runs on the simulated stand, passing and failing one test at a time, compared with the
// report's lines and cells and the socket prompts the technician confirms.
#include "units/tiven/tiven_autotester.h"
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/shownreport.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <cmath>
#include <limits>

using namespace unitrun;
using autotestfixture::PromptCatcher;

namespace {

// These texts serve as keys as well: Select picks tests and options by them, and the report's
// sections and tables are looked up by them. They must equal the tester's own titles to the
// letter.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kCurrent[] = "Current sensor input check.";
const char kFuel[] = "Fuel sensor inputs check.";
const char kDps[] = "DPS input check.";
const char kSine[] = "Frequency measurement inputs check.";
const char kLdat[] = "Inductive sensor input check.";
const char kAnalog[] = "Analog control channels check.";
const char kAlsn[] = "Direct voltage conversion check.";
const char kLogic[] = "Logic levels detection check.";
const char kLdatHigh[] = "high voltage for inductive sensor test.";
const char kBothCurrent[] = "Test both current sensor group.";
const char kAllLogic[] = "Test all logic levels group.";
const char kRange[] = "Input voltage range check.";

// Builds the scenario of a passing unit that draws 6 W; extra adds further JSON members that plant
// a fault. A member given again, such as "powerW": 16.0, takes the place of the first, as the row
// "too much power" shows with its 16 Watt.
QByteArray Tiven(const QString& extra = QString())
{
    return Scenario("BTIVEN", "tiven", 1025, "TIVEN1", "\"powerW\": 6.0" + (extra.isEmpty() ? "" : ", " + extra));
}

// The socket text must bring its own blanks at both ends, since none are added here.
QString Prompt(const char* socket)
{
    return "Connect socket" + QString::fromUtf8(socket) + "then press OK.";
}

// Stands for a missing reading. It equals nothing, not even itself, so a value that was never
// filled in cannot pass a comparison.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The tests go from the inside out: texts made and parsed by a tester without a stand, single
// readings on the simulated stand, then whole runs. A run test loads a scenario, selects tests and
// options, sets a PromptCatcher to confirm the sockets, and checks the report that Run returns.
class TestTIVENAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList();
    void parameterTexts_data();
    void parameterTexts();
    void valuesTexts_data();
    void valuesTexts();
    void failedReadLeavesNoStaleValues();
    void dpsPoint_data();
    void dpsPoint();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
    void failedReadingsFailTheirPoints();
    void optionsAddStepsAndGroups();
    void allLogicLevelGroups();
    void cancelWhileMeasuringCurrents();
    void standErrorEndsWithTheSupplyOff();
    void throughTheRegistry();
};

// The order of the names matters beyond this test: the other tests read a status by its index in
// this list, such as 2 for the current inputs and 9 for the logic levels.
void TestTIVENAutotester::testList()
{
    TIVEN_autotester tester("BTIVEN1", "1025");
    QCOMPARE(tester.GetTestNames(),
             (QStringList{kPower, kCan, kCurrent, kFuel, kDps, kSine, kLdat, kAnalog, kAlsn, kLogic}));
    QCOMPARE(tester.GetOptionNames(), (QStringList{kLdatHigh, kBothCurrent, kAllLogic, kRange}));
    // 2 is a test without a verdict; a run turns it into 0 for passed or 1 for failed.
    for (int status : tester.GetTestStatuses())
        QCOMPARE(status, 2);
    // No node number was given to the constructor, so it stays 0 until a run, whose report then
    // names the one used.
    QCOMPARE(tester.nodeId, 0u);
    QCOMPARE(tester.deviceType, QString("BTIVEN1"));
}

// A field is "name=value", or a bare name for a flag to be set. What a row leaves out keeps the
// tester's start value. The expected text is exact, trailing blanks included.
void TestTIVENAutotester::parameterTexts_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<uint>("part");
    QTest::addColumn<uint>("group");
    QTest::addColumn<QString>("text");
    // The groups of the current inputs count from 0, so input 3 is group 2.
    QTest::newRow("current input 3, 8 mA") << QStringList{"currentFed=8"} << 1u << 2u << "1 2 8 0 ";
    QTest::newRow("current, 12.5 mA, 750 Ohm") << QStringList{"currentFed=12.5", "currentLoad=2"} << 1u << 0u
                                               << "1 0 12.5 2 ";
    QTest::newRow("discrete supply, start values") << QStringList{"testVoltage=24"} << 0u << 6u << "0 24 26  ";
    // The two levels are added to part 0 only on the flag: the row above has the same group
    // without it and its text ends after the load.
    QTest::newRow("discrete supply with levels") << QStringList{"testVoltage=95", "thresholds", "load=18"} << 0u << 6u
                                                 << "0 95 18 60 50  ";
    // The second state after the group is the trigger: 2 means off and 1 on, while UVS uses 0 and
    // 1.
    QTest::newRow("discrete, start values") << QStringList{} << 1u << 6u << "1 6 0 2 0 0 0 0 0 0  ";
    // Indices count from 0 here: line0 and line23 in state 1 give 1 + 8388608 in the first mask,
    // line7 in state 2 gives 128 in the second. relay2 gives 4, keyA13 8192, keyB3 8 and keyC1 2.
    QTest::newRow("discrete, UVS, lines, keys, relays")
        << QStringList{"uvs", "trigger", "line0=1", "line7=2", "line23=1", "relay2", "keyA13", "keyB3", "keyC1"} << 1u
        << 6u << "1 6 1 1 8388609 128 4 8192 8 2  ";
    // Same fields as part 1 of the discrete group, but the part number 2 is followed directly by
    // the UVS state.
    QTest::newRow("part 2 leaves the group out") << QStringList{"uvs"} << 2u << 6u << "2 1 2 0 0 0 0 0 0  ";
    QTest::newRow("DPS on at -700 Hz") << QStringList{"dpsOn", "dps=-700"} << 1u << 4u << "1 4 1 -700 ";
    QTest::newRow("analog 20 and 15 V") << QStringList{"analog1=20", "analog2=15"} << 1u << 5u << "1 5 20 15  ";
    // The ALSN test has a supply voltage of its own: 30 comes from alsnVoltage, not from
    // testVoltage, though the text has the same form as for other groups.
    QTest::newRow("ALSN supply") << QStringList{"alsnVoltage=30", "load=20"} << 0u << 7u << "0 30 20  ";
    QTest::newRow("ALSN masks") << QStringList{"plus=4", "minus=32"} << 1u << 7u << "1 7 4 32  ";
    QTest::newRow("sine 50 Hz at 10") << QStringList{"sin=50", "sinAmplitude=10"} << 1u << 8u << "1 8 50 10 ";
    QTest::newRow("inductive 0.1 V at 5 Hz") << QStringList{"ldat=5", "ldatAmplitude=0.1"} << 1u << 9u << "1 9 5 0.1 ";
    QTest::newRow("fuel sensor 2") << QStringList{} << 1u << 12u << "1 12 0 ";
    // A group the tester has no text for gives an empty one, without even the part number.
    QTest::newRow("group 13 sends nothing") << QStringList{} << 1u << 13u << "";
}

// Writes the named fields straight into the tester and asks for the text; no stand is needed, as
// ParameterText only formats.
void TestTIVENAutotester::parameterTexts()
{
    QFETCH(QStringList, fields);
    QFETCH(uint, part);
    QFETCH(uint, group);
    TIVEN_autotester tester("BTIVEN1", "1025");
    for (const QString& field : fields) {
        const QString key = field.section('=', 0, 0);
        // A flag has no "=", so its value is empty and reads 0; the branches of the flags do not
        // use it.
        const double value = field.section('=', 1).toDouble();
        const int whole = static_cast<int>(value);
        // Exact names and prefixes share one chain. After a prefix the rest of the key is the
        // index: "line23" gives 23 from its fifth character on, "relay2" gives 2 from its sixth.
        if (key == "currentFed")
            tester.currentFed = value;
        else if (key == "currentLoad")
            tester.currentLoadIndex = whole;
        else if (key == "testVoltage")
            tester.testVoltage = whole;
        else if (key == "thresholds")
            tester.sendLogicThresholds = true;
        else if (key == "load")
            tester.testLoadIndex = whole;
        else if (key == "uvs")
            tester.uvsPresent = true;
        else if (key == "trigger")
            tester.triggerOn = true;
        else if (key.startsWith("line"))
            tester.lineStates[key.mid(4).toInt()] = whole;
        else if (key.startsWith("relay"))
            tester.relayOutputs[key.mid(5).toInt()] = true;
        else if (key.startsWith("keyA"))
            tester.keyOutputsA[key.mid(4).toInt()] = true;
        else if (key.startsWith("keyB"))
            tester.keyOutputsB[key.mid(4).toInt()] = true;
        else if (key.startsWith("keyC"))
            tester.keyOutputsC[key.mid(4).toInt()] = true;
        else if (key == "dpsOn")
            tester.dpsOn = 1;
        else if (key == "dps")
            tester.dpsFrequency = static_cast<int16_t>(whole);
        else if (key == "analog1")
            tester.analogVoltage1 = value;
        else if (key == "analog2")
            tester.analogVoltage2 = value;
        else if (key == "alsnVoltage")
            tester.alsnTestVoltage = whole;
        else if (key == "plus")
            tester.alsnPlusMask = static_cast<uint8_t>(whole);
        else if (key == "minus")
            tester.alsnMinusMask = static_cast<uint8_t>(whole);
        else if (key == "sin")
            tester.sinFrequency = whole;
        else if (key == "sinAmplitude")
            tester.sinAmplitude = whole;
        else if (key == "ldat")
            tester.ldatFrequency = whole;
        else if (key == "ldatAmplitude")
            tester.ldatAmplitude = value;
        else
            QFAIL(qPrintable("unknown field " + key));
    }
    // An unknown key has failed the row before this point, so a mistyped field cannot pass
    // unnoticed with start values.
    QTEST(tester.ParameterText(part, group), "text");
}

// The fields column is what ParseValues returns, the number of fields ended by a blank. The first
// three are the group, the test supply's current and a field not looked at here; the group decides
// what the rest mean.
void TestTIVENAutotester::valuesTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fields");
    // What the values read: "name=value" of the fields the test looks at.
    QTest::addColumn<QStringList>("expected");
    // Two readings follow the loop's 23.9, 8.01 and 9.5; the last one is kept.
    QTest::newRow("current: the last reading wins") << "2 0.120 24.0 23.9 8.01 9.5 " << 6
                                                    << QStringList{"group=2", "supply=0.12", "loop=23.9", "current=9.5"};
    QTest::newRow("DPS") << "4 0.1 24.0 700.5 12 699.8 13 " << 7
                         << QStringList{"dps0=700.5", "count0=12", "dps1=699.8", "count1=13"};
    QTest::newRow("analog") << "5 0.1 24.0 1 20.1 3 4 15.2 6 " << 9 << QStringList{"analog1=20.1", "analog4=15.2"};
    // Inputs are named from 1, so bit n-1 is input n: 8388609 is A1 and A24, 128 is B8, 33 is C1
    // and C6, and 131072 is D18.
    QTest::newRow("discrete bits") << "6 0.1 24.0 8388609 128 33 131072 " << 7
                                   << QStringList{"A1=1", "A24=1", "A2=0", "B8=1", "C1=1", "C6=1", "D18=1", "D1=0"};
    QTest::newRow("ALSN") << "7 0.1 30.0 21 " << 4 << QStringList{"alsn=21"};
    QTest::newRow("sine") << "8 0.1 24.0 50.1 " << 4 << QStringList{"sine=50.1"};
    QTest::newRow("inductive") << "9 0.1 24.0 0.195 " << 4 << QStringList{"ldat=0.195"};
    QTest::newRow("fuel online") << "11 0.1 24.0 9.1 OK " << 5 << QStringList{"fuelV=9.1", "online=1"};
    QTest::newRow("fuel offline") << "12 0.1 24.0 9.1 FALSE " << 5 << QStringList{"online=0"};
    // Only the exact capitals "FALSE" mean offline, so the small letters here still read as
    // online.
    QTest::newRow("fuel: anything but FALSE is online") << "11 0.1 24.0 9.1 false " << 5 << QStringList{"online=1"};
    // The 50.1 has no blank after it, so it is not counted and the sine stays 0: a text cut short
    // must not yield a cut number.
    QTest::newRow("the last field needs its blank") << "8 0.1 24.0 50.1" << 3 << QStringList{"sine=0"};
    // A bad group reads as 0, which is the first current input, so the fourth field is still taken
    // as the loop supply.
    QTest::newRow("not a number reads 0") << "x 0.1 24.0 3 " << 4 << QStringList{"group=0", "loop=3"};
    QTest::newRow("empty") << "" << 0 << QStringList{"group=0", "supply=0"};
}

// The tester is new for each row, so a field the text does not reach shows its start value.
void TestTIVENAutotester::valuesTexts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TIVEN_autotester tester("BTIVEN1", "1025");
    QTEST(tester.ParseValues(text), "fields");
    for (const QString& entry : expected) {
        const QString key = entry.section('=', 0, 0);
        const double value = entry.section('=', 1).toDouble();
        // Stays NaN unless one of the branches below sets it, and then the comparison fails.
        double actual = kNaN;
        // All fields are brought to double, so one comparison serves numbers, masks and the online
        // flag alike.
        const QMap<QString, double> plain{
            {"group", tester.valuesGroup},         {"supply", tester.testSupplyCurrent},
            {"loop", tester.currentLoopSupply},    {"current", tester.currentMeasured},
            {"dps0", tester.dps0Frequency},        {"count0", tester.dps0Count},
            {"dps1", tester.dps1Frequency},        {"count1", tester.dps1Count},
            {"analog1", tester.analogInputs[1]},   {"analog4", tester.analogInputs[4]},
            {"alsn", tester.alsnCode},             {"sine", tester.sinMeasuredFrequency},
            {"ldat", tester.ldatMeasured},         {"fuelV", tester.fuelSupplyVoltage},
            {"online", tester.fuelConnected ? 1.0 : 0.0},
        };
        if (plain.contains(key)) {
            actual = plain.value(key);
        } else {
            // The letter picks the array, with D for whatever is not A, B or C; the number after
            // it counts from 1, hence the - 1 below.
            const bool* bits = key[0] == 'A' ? tester.inputBitsA : key[0] == 'B' ? tester.inputBitsB
                               : key[0] == 'C' ? tester.inputBitsC : tester.inputBitsD;
            actual = bits[key.mid(1).toInt() - 1] ? 1.0 : 0.0;
        }
        // Exact equality is right here: nothing is calculated, and the same decimal number, 0.120
        // or 0.12, reads as the same double on both sides.
        QVERIFY2(actual == value, qPrintable(entry + " read " + QString::number(actual)));
    }
}

// A reading must be of what was last asked for, or fail. Three ways to a stale value are tried in
// turn: a unit that does not answer, a parameter text that did not get through, and values of
// another group.
void TestTIVENAutotester::failedReadLeavesNoStaleValues()
{
    QVERIFY(StandSim_LoadScenario(Tiven().constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    OperationORV operation;
    // Outside a run the tester has no operation, so it is lent this one, which stays owned by the
    // test.
    tester.operation = &operation;
    operation.CreateBlock("BTIVEN1", 12);
    operation.SetVoltage(48);
    tester.currentFed = 12;
    tester.SetTestParameters(1, 1);
    QVERIFY(tester.ReadTestValues());
    // A good reading first, so that there is a 12 which could be left over.
    QCOMPARE(tester.currentMeasured, 12.0);

    // The unit stops answering: the reading fails and nothing of the last one is left.
    StandSim_InjectFault(1, 0x18, StandSimFaultStatus, 4, -1);
    QVERIFY(!tester.ReadTestValues());
    // Back to 0, not the 12 of the reading before.
    QCOMPARE(tester.currentMeasured, 0.0);
    StandSim_ClearFaults();
    QVERIFY(tester.ReadTestValues());

    // A parameter text that failed at the stand: the next reading does not show what was asked for.
    StandSim_InjectFault(4, -1, StandSimFaultStatus, 4, -1);
    // A current other than the 12 in force, so the stand still feeds 12 while the tester has asked
    // for 16.
    tester.currentFed = 16;
    tester.SetTestParameters(1, 1);
    StandSim_ClearFaults();
    // The stand is well again and would answer, but with the old setting in force. So the first
    // reading after a failed text is refused, and the next one is accepted.
    QVERIFY(!tester.ReadTestValues());
    QVERIFY(tester.ReadTestValues());

    // Values of another group than the one sent are no reading of it.
    tester.currentFed = 4;
    // Sends a good text again, so that the refusal below has the group as its one cause.
    tester.SetTestParameters(1, 1);
    QVERIFY(tester.ReadTestValues());
    // Goes past the tester, which therefore still expects the current input's group while the
    // stand now measures group 8.
    operation.SetParameters("1 8 20 5 ");
    QVERIFY(!tester.ReadTestValues());
    // The group that came is kept for the caller to see, although the reading itself was refused.
    QCOMPARE(tester.valuesGroup, 8u);
    // The operation is declared after the tester and so is destroyed first; the tester must not be
    // left pointing to it.
    tester.operation = nullptr;
}

// A point passes when both inputs lie within 1 % of the frequency fed. At 700 Hz that is 7 Hz, so
// an error of 6 passes and one of 7.1 fails, on either input.
void TestTIVENAutotester::dpsPoint_data()
{
    QTest::addColumn<double>("dps0");
    QTest::addColumn<double>("dps1");
    QTest::addColumn<double>("fed");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<bool>("failed");
    // The sign of the fed frequency gives the direction only: the errors are taken from 700, so
    // 694 gives -6.00 and not 1394.
    QTest::newRow("1 % of 700 either way") << 694.0 << 706.0 << -700.0 << "694.00/706.00" << "-6.00/6.00" << false;
    QTest::newRow("692.9 on DPS1") << 700.0 << 692.9 << 700.0 << "700.00/692.90" << "0.00/-7.10" << true;
    QTest::newRow("692.9 on DPS0") << 692.9 << 700.0 << -700.0 << "692.90/700.00" << "-7.10/0.00" << true;
    // A missing reading is shown as a dash and fails the point.
    QTest::newRow("no reading") << kNaN << kNaN << 10.0 << "-/-" << "-/-" << true;
    // Readings and fed frequency agree, yet there is no percentage of 0 to judge by, so the point
    // fails and shows no error.
    QTest::newRow("0 Hz fed: nothing to judge by") << 0.0 << 0.0 << 0.0 << "0.00/0.00" << "-/-" << true;
}

// JudgeDpsPoint is static and works on its arguments alone, so neither tester nor stand is needed.
void TestTIVENAutotester::dpsPoint()
{
    QFETCH(double, dps0);
    QFETCH(double, dps1);
    QFETCH(double, fed);
    const TIVEN_autotester::DpsPoint point = TIVEN_autotester::JudgeDpsPoint(dps0, dps1, fed);
    QTEST(point.measured, "measured");
    QTEST(point.errors, "errors");
    QTEST(point.failed, "failed");
}

// The full report of a unit without faults. The other run tests compare just the cells that differ
// from it.
void TestTIVENAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Tiven().constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    // An empty list of tests means all ten, as the statuses below show; no option is on.
    Select(&tester, {}, {});
    // Must stand before Run: the tester waits at each socket prompt until it is confirmed.
    PromptCatcher catcher;
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A passing run must leave no red line; the message lists those found.
    QVERIFY2(report.status.filter("red: ").isEmpty(), qPrintable(report.status.filter("red: ").join('\n')));
    // In the order of the tests. Power and CAN need no socket. The sine and inductive tests use
    // the same one, yet each asks for it, since either may be run alone.
    QCOMPARE(catcher.prompts,
             (QStringList{Prompt(" TIVEN-M1(XP6) to X1 "), Prompt(" TIVEN-M1(XS2) to X9, TIVEN-M1(XS3) to X10 "),
                          Prompt(" TIVEN-M1(XS5) to X3 "), Prompt(" TIVEN-M1(XS7) to X6 "), Prompt(" TIVEN-M1(XS7) to X6 "),
                          Prompt(" TIVEN-M3(TIVEN X5-2) to X5 "), Prompt(" TIVEN-M3(TIVEN X4) to X4 "),
                          Prompt(" TIVEN-M3(TIVEN X11-2,X5-1) to X11,X5 ")}));

    // Power is measured at 51 volt, not at the 48 of the other tests.
    QCOMPARE(report.Section(kPower), (QStringList{"Result: test passed.", "Parameters: supply voltage 51 volt.", "<table>"}));
    // The current's limit follows from the power's: 15 W at 51 V is 294 mA. The margins are 6 / 15
    // = 40 % and 120 / 294 = 41 %.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)),
             (QStringList{"Parameter | Maximum value | Actual value | Margin usage | Result",
                          "Power consumption | 15 Watt | 6 Watt | 40% | Passed",
                          "Current consumption | 294 mA | 120 mA | 41% | Passed"}));
    QCOMPARE(report.Section(kCan), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                "Using NodeID = 12.", "<table>"}));
    QCOMPARE(Row(report.TablesOf(kCan).value(0).value(1)), QString("48 volt | BTIVEN1 | BTIVEN1 | 1.20 | DeviceName match"));

    QCOMPARE(report.Section(kCurrent), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.", "<table>"}));
    // A cell holds one entry for each current fed, closed by "; ", and within it each channel's
    // reading is closed by "/". The trailing separators are part of the cell's text.
    QCOMPARE(Rows(report.TablesOf(kCurrent).value(0)),
             (QStringList{"Input voltage | Currents fed | Currents measured (Ch.1/Ch.2/Ch.3) | Errors | Result",
                          "48 volt | 4; 8; 12; 16; 20;  | 4.0/4.0/4.0/; 8.0/8.0/8.0/; 12.0/12.0/12.0/; 16.0/16.0/16.0/; "
                          "20.0/20.0/20.0/;  | 0.0; 0.0; 0.0; 0.0; 0.0;  | Passed"}));

    QCOMPARE(report.Section(kFuel), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                 "Testing socket X9", "<table>", "Testing socket X10", "<table>"}));
    // The second table, for socket X10. The error is counted from 9 volt, while the verdict goes
    // by the range from 8 to 13.
    QCOMPARE(Rows(report.TablesOf(kFuel).value(1)),
             (QStringList{"Input voltage | Expected value | Actual value | Error | Connection status | Result",
                          "48 volt | 9 (8..13) volt | 9.1 volt | 0.1 volt | Online | Passed"}));

    QCOMPARE(Rows(report.TablesOf(kDps).value(0)).value(0),
             QString("Input voltage | Frequecies fed in | Measured frequencies | Errors | Pulse counter test | Result"));
    const ORVTableRow dps = report.TablesOf(kDps).value(0).value(1);
    QCOMPARE(dps.value(1), QString("10; 700; 1500; -10; -700; -1500; "));
    // The last two cells, the pulse counter and the whole result. The measured frequencies and
    // errors before them are not compared here; dpsPoint checks how they are written.
    QCOMPARE(dps.mid(4), (QStringList{"Passed", "Passed"}));

    const ORVTableRow sine = report.TablesOf(kSine).value(0).value(1);
    // One line for each amplitude, three frequencies in it; the measured cell repeats the layout,
    // one line for each amplitude.
    QCOMPARE(sine.value(1), QString("2 V: 20; 30; 50\n5 V: 20; 30; 50\n10 V: 20; 30; 50\n"));
    QCOMPARE(sine.value(2), QString("20.0; 30.0; 50.0\n").repeated(3));
    QCOMPARE(sine.value(4), QString("Passed"));
    const ORVTableRow ldat = report.TablesOf(kLdat).value(0).value(1);
    // The other way round from the sine table: one line for each frequency, with the amplitudes in
    // it.
    QCOMPARE(ldat.value(1), QString("5 Hz: 0.1; 0.2; 0.4\n10 Hz: 0.1; 0.2; 0.4\n20 Hz: 0.1; 0.2; 0.4\n"));
    QCOMPARE(ldat.value(4), QString("Passed"));

    QCOMPARE(report.Section(kAnalog), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                   "Testing analog outputs", "<table>"}));
    const ORVTableRow analog = report.TablesOf(kAnalog).value(0).value(1);
    // The two outputs have different sets of voltages, up to 45 and up to 25, set apart by a line
    // holding a slash.
    QCOMPARE(analog.value(1), QString("1 5 10 20 35 45\n/\n1 5 10 15 20 25"));
    QCOMPARE(analog.value(4), QString("Passed"));
    // The report shows every cell as the tester made it, those cells in lines broken where it broke them.
    const shownreport::Shown shown = shownreport::Read(report.html.join('\n'));
    // Checked before the loop, as the index of a table in the run must mean the same table in the
    // shown report.
    QCOMPARE(shown.tables.size(), report.tables.size());
    for (int i = 0; i < report.tables.size(); ++i) {
        for (int row = 0; row < report.tables.at(i).size(); ++row) {
            const ORVTableRow& made = report.tables.at(i).at(row);
            for (int cell = 0; cell < made.size(); ++cell)
                QCOMPARE(shown.tables.at(i).value(row).value(cell), shownreport::AsShown(made.at(cell)));
        }
    }
    // The table's place among all tables of the run, which is also its place in the shown report.
    const int sineTable = report.tables.indexOf(report.TablesOf(kSine).value(0));
    // The tester ends its last line with a break as well; the shown cell is without it.
    QCOMPARE(shown.tables.value(sineTable).value(1).value(1), QString("2 V: 20; 30; 50\n5 V: 20; 30; 50\n10 V: 20; 30; 50"));
    const int analogTable = report.tables.indexOf(report.TablesOf(kAnalog).value(0));
    // Two lines of voltages and the slash between them.
    QCOMPARE(shown.tables.value(analogTable).value(1).value(2).split('\n').size(), 3);

    QCOMPARE(report.Section(kAlsn), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.", "<table>",
                                                 "Test result: test passed."}));
    // The two upper levels must read 1 and the lowest must read 0: the zeros at 13 V are a pass
    // too.
    QCOMPARE(Rows(report.TablesOf(kAlsn).value(0)),
             (QStringList{"Input name | +KR | +BEL | +ZEL | +KG | +GELT", "Level at 30 V. | 1 | 1 | 1 | 1 | 1",
                          "Level at 19 V. | 1 | 1 | 1 | 1 | 1", "Level at 13 V. | 0 | 0 | 0 | 0 | 0",
                          "Result | Passed | Passed | Passed | Passed | Passed"}));
    QVERIFY(report.status.contains("green: Test at supply voltage of 48 volt."));

    // The group is tested twice, with the levels at 80 and 90 volt and then at 5 and 15. Each pass
    // has its own result and table, and the test adds a common result at the end.
    QCOMPARE(report.Section(kLogic),
             (QStringList{"Test for logic levels of 80 and 90 volt", "Result: test passed.",
                          "Parameters: supply voltage 48 volt.", "<table>", "Test for logic levels of 5 and 15 volt",
                          "Result: test passed.", "Parameters: supply voltage 48 volt.", "<table>",
                          "Test result: test passed."}));
    // The second table, for the levels of 5 and 15 volt: 18 V lies above both and must read 1, 2 V
    // lies below both and must read 0.
    const ORVTable logic = report.TablesOf(kLogic).value(1);
    // The heading cell and 21 inputs. IN8A and IN21A have no column, so a column's place is not
    // the input's number.
    QCOMPARE(logic.value(0).size(), 22);
    QCOMPARE(logic.value(0).mid(0, 4), (QStringList{"Input", "IN1A", "IN2A", "IN3A"}));
    QVERIFY(!logic.value(0).contains("IN8A") && !logic.value(0).contains("IN21A"));
    QCOMPARE(Row(logic.value(1)), "18 V." + QString(" | 1").repeated(21));
    QCOMPARE(Row(logic.value(2)), "2 V." + QString(" | 0").repeated(21));
    QVERIFY(report.status.contains("green: Group: A. Test at supply voltage of 48 volt."));
    QCOMPARE(report.progress.last(), 100);
    // A run must not leave the unit powered, whatever its verdict.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// One planted fault for each row, and the test that must catch it. The cells also show that the
// fault is reported in its own place, with its neighbours still passing.
void TestTIVENAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    // The first table's row that shows the fault, and its cells (an empty cell is not compared).
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");

    // 16 of 15 Watt is 107 %.
    QTest::newRow("too much power") << Tiven("\"powerW\": 16.0") << kPower << 1
                                    << QStringList{"Power consumption", "15 Watt", "16 Watt", "107%", "Failed"};
    QTest::newRow("loop readings 0.3 mA high")
        << Tiven("\"loopErrorMa\": 0.3") << kCurrent << 1
        << QStringList{"48 volt", "", "4.3/4.3/4.3/; 8.3/8.3/8.3/; 12.3/12.3/12.3/; 16.3/16.3/16.3/; 20.3/20.3/20.3/; ",
                       "0.3; 0.3; 0.3; 0.3; 0.3; ", "Failed"};
    // The supply reads a good 9.1 volt; the missing connection alone fails the sensor.
    QTest::newRow("fuel sensor offline") << Tiven("\"fuelOffline\": true") << kFuel << 1
                                         << QStringList{"48 volt", "", "9.1 volt", "0.1 volt", "Offline", "Failed"};
    // Just over the upper limit of 13 volt; the error is 13.1 - 9 = 4.1.
    QTest::newRow("fuel supply at 13.1 V") << Tiven("\"fuelSupplyV\": 13.1") << kFuel << 1
                                           << QStringList{"48 volt", "", "13.1 volt", "4.1 volt", "Online", "Failed"};
    // With the next row this keeps the two verdicts apart: lost pulses fail the counter's cell and
    // the result.
    QTest::newRow("DPS loses pulses") << Tiven("\"dpsLostPulses\": 3") << kDps << 1
                                      << QStringList{"48 volt", "", "", "", "Failed", "Failed"};
    // 2 % of 700 Hz is 14 Hz, twice the 1 % allowed. The pulse counter still passes, but the
    // result fails.
    QTest::newRow("DPS frequency 2 % off") << Tiven("\"dpsFrequencyError\": 0.02") << kDps << 1
                                           << QStringList{"48 volt", "", "", "", "Passed", "Failed"};
    QTest::newRow("sine 1.5 Hz off") << Tiven("\"sinErrorHz\": 1.5") << kSine << 1
                                     << QStringList{"48 volt", "", "", "1.5; 1.5; 1.5\n1.5; 1.5; 1.5\n1.5; 1.5; 1.5\n",
                                                    "Failed"};
    QTest::newRow("inductive 0.15 V off") << Tiven("\"ldatErrorV\": 0.15") << kLdat << 1
                                          << QStringList{"48 volt", "", "", "", "Failed"};
    QTest::newRow("analog 1 V off") << Tiven("\"analogErrorV\": 1.0") << kAnalog << 1
                                    << QStringList{"48 volt", "", "", "", "Failed"};
    // Row 4 is the result: the heading is row 0 and the three voltages are rows 1 to 3.
    QTest::newRow("ALSN dead") << Tiven("\"alsnDead\": true") << kAlsn << 4
                               << QStringList{"Result", "Failed", "Failed", "Failed", "Failed", "Failed"};
    // In the first table, for 80 and 90 volt, the result stands in row 4. IN5A is the fifth input,
    // so four pass before it and 16 after it, 22 cells with the heading.
    QTest::newRow("IN5A dead") << Tiven("\"deadInputs\": [\"A5\"]") << kLogic << 4
                               << (QStringList{"Result", "Passed", "Passed", "Passed", "Passed", "Failed"}
                                   + QVector<QString>(16, "Passed").toList());
}

// Only the test that must catch the fault is run, so the red line and the failed result are its
// own.
void TestTIVENAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    Select(&tester, {test}, {});
    PromptCatcher catcher;
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    const QList<ORVTable> tables = report.TablesOf(test);
    QVERIFY(!tables.isEmpty());
    // value() gives an empty row when the table is too short; the size check then fails before the
    // cells are read.
    const ORVTableRow shown = tables.at(0).value(row);
    QCOMPARE(shown.size(), cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        if (!cells.at(i).isEmpty())
            QCOMPARE(shown.at(i), cells.at(i));
    }
    // The statuses follow the order of the test names, so the name gives the index.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.filter("red: ").size() >= 1);
    QVERIFY(report.lines.contains("Result: test failed."));
}

// The unit goes silent in the middle of a run. The run must go on to its end and fail each point
// without a reading, rather than stop or judge on old values.
void TestTIVENAutotester::failedReadingsFailTheirPoints()
{
    QVERIFY(StandSim_LoadScenario(Tiven().constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    Select(&tester, {kSine, kAlsn}, {});
    // Once the technician has connected the first socket the unit falls silent on its bus and its
    // objects cannot be read: no point may be judged on what an earlier reading left.
    const uint8_t silent = 0;
    PromptCatcher catcher([silent] { StandSim_SetModuleState(1, "can", &silent, 1); });
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    const ORVTableRow sine = report.TablesOf(kSine).value(0).value(1);
    // A dash for each of the nine points, in the same layout as the numbers would have.
    QCOMPARE(sine.value(2), QString("-; -; -\n").repeated(3));
    QCOMPARE(sine.value(3), QString("-; -; -\n").repeated(3));
    QCOMPARE(sine.value(4), QString("Failed"));
    // A 0 read at 13 V would pass: an input without a reading fails all the same.
    QCOMPARE(Row(report.TablesOf(kAlsn).value(0).value(3)), QString("Level at 13 V. | - | - | - | - | -"));
    QCOMPARE(Row(report.TablesOf(kAlsn).value(0).value(4)), QString("Result | Failed | Failed | Failed | Failed | Failed"));
    // Index 5 is the sine test and index 8 the ALSN test, the two selected.
    QCOMPARE(report.statuses.mid(5, 1) + report.statuses.mid(8, 1), (QList<int>{1, 1}));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// The three options at once: the voltage range repeats the measurements at three supply voltages,
// the second current group adds a table, and the high voltage replaces the inductive sensor's set
// of points.
void TestTIVENAutotester::optionsAddStepsAndGroups()
{
    QVERIFY(StandSim_LoadScenario(Tiven().constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    Select(&tester, {kCan, kCurrent, kLdat}, {kRange, kBothCurrent, kLdatHigh});
    PromptCatcher catcher;
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // Power was not selected and keeps 2, no verdict; CAN and current passed.
    QCOMPARE(report.statuses.mid(0, 3), (QList<int>{2, 0, 0}));
    // The headings naming the channels appear with the option; the report of passingRun, with one
    // group, has none.
    QCOMPARE(report.Section(kCurrent), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                    "Testing channels 1, 2, 3", "<table>", "Testing channels 4", "<table>"}));
    const QList<ORVTable> current = report.TablesOf(kCurrent);
    QCOMPARE(current.value(1).value(0).value(2), QString("Currents measured (Ch.4)"));
    for (const ORVTable& table : {report.TablesOf(kCan).value(0), current.value(0), current.value(1),
                                  report.TablesOf(kLdat).value(0)}) {
        // The heading and three voltages. The size is checked first because at() below must not go
        // past the last row.
        QCOMPARE(table.size(), 4);
        // The order of the steps is part of the check: low, high, and the usual 48 volt last.
        QCOMPARE(QStringList({table.at(1).at(0), table.at(2).at(0), table.at(3).at(0)}),
                 (QStringList{"46 volt", "51 volt", "48 volt"}));
    }
    // Channel 4 is measured alone, so each current has one reading in place of three.
    QCOMPARE(current.value(1).value(3).value(2), QString("4.0/; 8.0/; 12.0/; 16.0/; 20.0/; "));
    // The high-voltage set of the inductive sensor.
    QVERIFY(report.TablesOf(kLdat).value(0).value(3).value(1).startsWith("50 Hz: 1; 10; 17\n"));
    // Channel 4 sits on a socket of its own, so the second group needs a prompt the first does not
    // give.
    QVERIFY(catcher.prompts.contains(Prompt(" TIVEN-M1(XP4) to X2 ")));
    // Each current group takes half of the test's progress: 16, 33, 49, then 66, 83, 99 percent of it,
    // shown on top of the 14 % of the two tests before it (integer parts of 1/14 each).
    QString progress;
    // Joined with a blank after each number, so the sequence can be searched for as text; the
    // blanks at its ends keep a 14 from matching inside a longer number.
    for (int p : report.progress)
        progress += QString::number(p) + ' ';
    // 16 / 14 gives 1, 33 / 14 gives 2, 49 / 14 gives 3, 66 / 14 gives 4, 83 / 14 gives 5 and 99 /
    // 14 gives 7. On top of 14 that is 15, 16, 17, 18, 19 and 21: the step over 20 comes from the
    // rounding down.
    QVERIFY2(progress.contains(" 14 14 15 16 17 18 19 21 21 "), qPrintable(progress));
}

// All four groups with the last input of the last group dead, so the fault must come through the
// three passing groups to the test's result.
void TestTIVENAutotester::allLogicLevelGroups()
{
    QVERIFY(StandSim_LoadScenario(Tiven("\"deadInputs\": [\"D18\"]").constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    Select(&tester, {kLogic}, {kAllLogic});
    PromptCatcher catcher;
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // Group C uses group B's connection: no prompt of its own.
    QCOMPARE(catcher.prompts, (QStringList{Prompt(" TIVEN-M3(TIVEN X11-2,X5-1) to X11,X5 "),
                                           Prompt(" TIVEN-M3(TIVEN X5-2,X6) to X5,X6 "),
                                           Prompt(" TIVEN-M3(TIVEN X11-1) to X11 ")}));
    const QList<ORVTable> tables = report.TablesOf(kLogic);
    // Two tables for each group, one for each pair of levels: A has 0 and 1, B 2 and 3, C 4 and 5,
    // D 6 and 7.
    QCOMPARE(tables.size(), 8);
    QCOMPARE(Row(tables.at(2).value(0)), QString("Input | IN1B | IN2B | IN3B | IN4B | IN5B | IN6B | IN7B | IN8B"));
    // Group C has no column for IN3C; as in group A, the place of a column is not the input's
    // number.
    QCOMPARE(Row(tables.at(4).value(0)), QString("Input | IN1C | IN2C | IN4C | IN5C"));
    QCOMPARE(tables.at(6).value(0).size(), 19);
    QCOMPARE(tables.at(6).value(0).last(), QString("IN18D"));
    // The table for 80 and 90 volt has three rows of voltages, so its result is in row 4.
    QCOMPARE(tables.at(6).value(4).last(), QString("Failed"));
    // The table for 5 and 15 volt has two rows of voltages, so its result is in row 3; group C is
    // untouched by the fault in D.
    QCOMPARE(tables.at(5).value(3).last(), QString("Passed"));
    // Group D's two passes. The search minds capitals, so "Test result:" and "Overall test
    // result:" are not counted.
    QCOMPARE(report.lines.filter("Result: test failed.").size(), 2);
    QCOMPARE(report.lines.value(report.lines.size() - 2), QString("Test result: test failed."));
    QCOMPARE(report.lines.last(), QString("Overall test result: test failed."));
    // One line for each group, D included: green here marks the start of a group's measurement,
    // not its verdict.
    QCOMPARE(report.status.filter(QRegularExpression("^green: Group: [ABCD]\\. Test at supply voltage of 48 volt\\.$")).size(), 4);
    QCOMPARE(report.statuses.at(9), 1);
}

// The run is cancelled in the current test, with a second test waiting behind it to show whether
// the run goes on.
void TestTIVENAutotester::cancelWhileMeasuringCurrents()
{
    QVERIFY(StandSim_LoadScenario(Tiven().constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    Select(&tester, {kCurrent, kFuel}, {});
    PromptCatcher catcher;
    const Report report = Run(&tester, 240000, kCurrent);
    QVERIFY(report.finished);
    // Nothing is reported of the cancelled test, and the run goes no further.
    QCOMPARE(report.Section(kCurrent), QStringList{});
    // Still 2: a test cut short has neither passed nor failed.
    QCOMPARE(report.statuses.at(2), 2);
    // "# " and the name is the line that opens a test in the report, so without it the fuel test
    // never began.
    QVERIFY(!report.lines.contains(QString("# ") + kFuel));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// A fault of the stand itself, in contrast to failingRuns, where the unit is at fault and gets a
// failed verdict.
void TestTIVENAutotester::standErrorEndsWithTheSupplyOff()
{
    QVERIFY(StandSim_LoadScenario(Tiven().constData()) == 1);
    TIVEN_autotester tester("BTIVEN1", "1025");
    Select(&tester, {kAlsn}, {});
    PromptCatcher catcher;
    // The power supply fails from the ALSN test's supply step on.
    StandSim_InjectFaultAfter(3, 0x22, StandSimFaultStatus, 4, 1, 3);
    // The run must come to its end by itself although the supply has refused a command.
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The test was cut before it had a table, so no half-filled one may be shown. The error text
    // expected below carries the injected fault: status 4, address 3 and command 0x22, which is 34
    // in decimal.
    QVERIFY(report.TablesOf(kAlsn).isEmpty());
    // The stand failed, not the unit: the test it cut and the run have no verdict, and the report says why.
    VerifyStandEndedTheRun(report, "Error status 4; address 3 (Power supply (M2)); error code 34, 3.");
}

// The way the program gets its tester: by the unit's name from the registry, not by the class.
void TestTIVENAutotester::throughTheRegistry()
{
    QVERIFY(RegisterAutotesterCreator("TIVEN", &CreateAutotester<TIVEN_autotester>, nullptr));
    // The tester row puts the "B" of the stand's type name in front of the catalogue code.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("TIVEN1", "1025", ""));
    // A wrong or missing name would give another class or null, and the cast turns both into null
    // before the pointer is used below.
    QVERIFY(qobject_cast<TIVEN_autotester*>(tester.get()) != nullptr);
    QCOMPARE(tester->deviceType, QString("BTIVEN1"));
    // The options come with the class, so they must be there on a tester made through the registry
    // too.
    QCOMPARE(tester->GetOptionNames().size(), 4);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestTIVENAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_tiven_autotester.moc"
