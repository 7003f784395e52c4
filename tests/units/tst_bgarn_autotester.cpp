// The BGARN automatic tester: its test list by model number, its parameter and values texts, the
// judging of a step, and whole runs on the simulated stand, passing for each kind of board and
// failing for each test, compared with the report's lines and table cells.
#include "units/bgarn/bgarn_autotester.h"
#include "framework/autotestdialog.h"
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"

using namespace unitrun;

namespace {

// Exercises BGARN_autotester from its text conversions up to whole runs, most cases being rows of
// a table that Qt Test feeds to one function. The conversion and judging cases call the tester
// directly and need no stand. A run case first loads a scenario into the simulated stand, then
// builds a tester for one model, picks tests and options with Select, and compares the Report that
// Run returns. Statuses read 0 for passed, 1 for failed and 2 for not run or no verdict. The stand
// is shared by the whole process, so the scenario has to be loaded before the run it belongs to.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";

// The three names a pulse sensor socket adds, in the order the tester must list them. The
// comparisons are of whole lists, so a changed order fails as surely as a changed word. The socket
// in brackets is also read back out of the name by the run tests.
QStringList DpsTriple(const QString& socket)
{
    return {"DPS supply voltages check (" + socket + ").", "DPS signal check (" + socket + ").",
            "Current input check (" + socket + ")."};
}

// Supply check first, interface check second, as in the tester's own list.
QStringList Rs485Pair(const QString& socket)
{
    return {"RS-485 sensor supply voltages check (" + socket + ").", "RS-485 interface check (" + socket + ")."};
}

// Scenario of a unit with serial number 3001 that draws 4 W, below the 6 W limit, so the power
// test passes. The extra text is joined on after a comma, so callers pass bare "key": value pairs
// without one of their own.
QByteArray Bgarn(const QString& name, const QString& extra = QString())
{
    return Scenario("BGARN", "bgarn", 3001, name, "\"powerW\": 4.0" + (extra.isEmpty() ? "" : ", " + extra));
}

// The rows of the tables of the boards, as the simulated unit answers them at 48 V.
const QStringList kDpsVoltages{"Input voltage | Expected value | Actual value (no load) | Actual value (load) | Result",
                               "48 volt | 20...29 | 24 | 23 | Passed", "48 volt | 35...47 | 40 | 39 | Passed"};
// Each value in a list cell is followed by "; ", the last one too, and the cells are joined with "
// | ". That is why two blanks stand before the bar after a list.
const QStringList kDpsSignal{"Input voltage | Frequecies fed in | Measured frequencies | Errors | Pulse counter test | Result",
                             "48 volt | 10; 700; 1500; -10; -700; -1500;  | 10; 700; 1500; -10; -700; -1500;  | "
                             "0; 0; 0; 0; 0; 0;  | Passed | Passed"};
// Currents and their errors are written with two decimals here, unlike the frequencies above,
// which have none.
const QStringList kLoopCurrent{"Input voltage | Currents fed in | Measured currents | Errors | Result",
                               "48 volt | 4; 8; 12; 16; 20;  | 4.00; 8.00; 12.00; 16.00; 20.00;  | "
                               "0.00; 0.00; 0.00; 0.00; 0.00;  | Passed"};

// A parameter field of the tester by name, for the tables of cases.
void SetField(BGARN_autotester& t, const QString& name, double value)
{
    // The casts follow the type of each field. The generator frequency needs a signed one, since
    // the cases feed it -700. QFAIL returns from this helper alone: the case is marked failed, but
    // the calling test runs on to its own comparison.
    if (name == "load40V") t.load40V = uint32_t(value);
    else if (name == "load24V") t.load24V = uint32_t(value);
    else if (name == "generatorFrequency") t.generatorFrequency = int32_t(value);
    else if (name == "loopCurrent") t.loopCurrent = value;
    else if (name == "load9V") t.load9V = uint32_t(value);
    else if (name == "load5V") t.load5V = uint32_t(value);
    else if (name == "load1Wire") t.load1Wire = uint32_t(value);
    else if (name == "inputCurrent") t.inputCurrent = value;
    else if (name == "millivoltLevel") t.millivoltLevel = value;
    else if (name == "voltageLevel") t.voltageLevel = value;
    else if (name == "sineAmplitude") t.sineAmplitude = value;
    else if (name == "sineFrequency") t.sineFrequency = uint8_t(value);
    else if (name == "resistance") t.resistance = value;
    else QFAIL(qPrintable("no field " + name));
}

// The value fields of the tester as "name=value" texts, for the tables of cases.
QStringList Values(const BGARN_autotester& t)
{
    // The order is fixed, because valuesText compares a list taken before parsing with one taken
    // after it, position by position. A value field added to the tester has to be added here too,
    // or a change to it goes unnoticed.
    return {QString("supply40V=%1").arg(t.supply40V), QString("supply24V=%1").arg(t.supply24V),
            QString("measuredFrequency=%1").arg(t.measuredFrequency),
            QString("measuredLoopCurrent=%1").arg(t.measuredLoopCurrent), QString("pulseCount=%1").arg(t.pulseCount),
            QString("sensorSupply=%1").arg(t.sensorSupply), QString("supply5V=%1").arg(t.supply5V),
            QString("linkOk=%1").arg(t.linkOk ? "true" : "false"), QString("canLinkOk=%1").arg(t.canLinkOk ? "true" : "false"),
            QString("oneWireOk=%1").arg(t.oneWireOk ? "true" : "false"), QString("measuredCurrent=%1").arg(t.measuredCurrent),
            QString("measuredMillivolts=%1").arg(t.measuredMillivolts),
            QString("measuredVoltage=%1").arg(t.measuredVoltage),
            QString("measuredSineFrequency=%1").arg(t.measuredSineFrequency),
            QString("measuredResistance=%1").arg(t.measuredResistance)};
}

} // namespace

// Qt Test calls the private slots in the order they are declared and runs a slot ending in _data
// first, to fill the table of its namesake. A renamed slot must keep its _data partner in step, or
// its QFETCH finds no data.
class TestBGARNAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList_data();
    void testList();
    void parameterText_data();
    void parameterText();
    void valuesText_data();
    void valuesText();
    void staleValuesAreNotTaken_data();
    void staleValuesAreNotTaken();
    void judging_data();
    void judging();
    void passingRuns_data();
    void passingRuns();
    void rangeOption();
    void failingRuns_data();
    void failingRuns();
    void pulseCounterLimits_data();
    void pulseCounterLimits();
    void throughTheRegistry();
    void stoppedDuringBoardTest_data();
    void stoppedDuringBoardTest();
    void currentTheStandCannotFeed_data();
    void currentTheStandCannotFeed();
    void fedCurrentsAreTheStands();
};

void TestBGARNAutotester::testList_data()
{
    // Board tests are listed without the power and CAN tests, which testList puts in front for
    // every model.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("boardTests");
    QTest::addColumn<bool>("specialInput");

    QTest::newRow("BGARN5") << "BGARN5" << DpsTriple("X5") << false;
    QTest::newRow("BGARN1") << "BGARN1" << DpsTriple("X3") + DpsTriple("X4") + DpsTriple("X5") << false;
    QTest::newRow("BGARN10") << "BGARN10" << DpsTriple("X3") + DpsTriple("X4") << false;
    // X5 of this model takes the special input. The test name is the same "Voltage input check"
    // that BGARN8 has, so the flag is what tells the two apart here.
    QTest::newRow("BGARN3") << "BGARN3" << DpsTriple("X3") + DpsTriple("X4") + QStringList{"Voltage input check (X5)."}
                            << true;
    // Three kinds of board in one unit: the names follow the sockets X3, X4, X5, whatever board is
    // in each.
    QTest::newRow("BGARN6") << "BGARN6"
                            << Rs485Pair("X3")
                                   + QStringList{"1-Wire sensor supply voltages check (X4).", "1wire interface input check (X4)."}
                                   + DpsTriple("X5")
                            << false;
    QTest::newRow("BGARN7") << "BGARN7" << Rs485Pair("X3") + QStringList{"Sinusoidial signal input check (X4)."} << false;
    QTest::newRow("BGARN8") << "BGARN8"
                            << QStringList{"Voltage input check (X3).", "Voltage input check (X4)."} + DpsTriple("X5")
                            << false;
    QTest::newRow("BGARN12") << "BGARN12" << QStringList{"Current input check (X3).", "Current input check (X4)."} << false;
    QTest::newRow("BGARN13") << "BGARN13"
                             << DpsTriple("X3") + QStringList{"Resistance input check (X4).", "Resistance input check (X5)."}
                             << false;
    QTest::newRow("BGARN14") << "BGARN14"
                             << Rs485Pair("X3") + QStringList{"Sinusoidial signal input check (X4)."} + DpsTriple("X5")
                             << false;
    QTest::newRow("BGARN15") << "BGARN15"
                             << QStringList{"1-Wire sensor supply voltages check (X3).", "1wire interface input check (X3).",
                                            "Resistance input check (X4).", "Resistance input check (X5)."}
                             << false;
    QTest::newRow("BGARN16") << "BGARN16" << DpsTriple("X3") + DpsTriple("X4") + QStringList{"Resistance input check (X5)."}
                             << false;
    QTest::newRow("BGARN17") << "BGARN17" << Rs485Pair("X3") + Rs485Pair("X4") << false;
    QTest::newRow("BGARN22") << "BGARN22" << QStringList{"RS-485 darrot interface check (X3)."} << false;
    // The part after the dash must not take part in choosing the model: the list equals that of
    // plain BGARN22.
    QTest::newRow("with serial suffix") << "BGARN22-0001" << QStringList{"RS-485 darrot interface check (X3)."} << false;
    // The twins of the models above, and the models whose boards have no test.
    QTest::newRow("BGARN2") << "BGARN2" << DpsTriple("X3") + DpsTriple("X4") << false;
    QTest::newRow("BGARN4") << "BGARN4" << DpsTriple("X5") << false;
    QTest::newRow("BGARN9") << "BGARN9" << DpsTriple("X3") + DpsTriple("X4") + DpsTriple("X5") << false;
    // Names with no board tests, among them the bare family name and a number far outside the
    // list, must still give a usable tester with the two common tests.
    for (const char* name : {"BGARN11", "BGARN23", "BGARN", "BGARN0", "BGARN18", "BGARN19", "BGARN20", "BGARN21",
                             "BGARN24", "BGARN25", "BGARN99"})
        QTest::newRow(name) << name << QStringList{} << false;
}

void TestBGARNAutotester::testList()
{
    QFETCH(QString, name);
    QFETCH(QStringList, boardTests);
    BGARN_autotester tester(name, "1");
    // List equality covers order as well as content, and the statuses of a run are looked up by
    // position in this same list.
    QCOMPARE(tester.GetTestNames(), QStringList({kPower, kCan}) + boardTests);
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
    QTEST(tester.testUChan_X5.specialInput, "specialInput");
    // The activities are the board tests plus three: power, CAN and the range option. BGARN5 with
    // its three board tests has 6, a model without board tests has 3.
    QCOMPARE(tester.activities.size(), boardTests.size() + 3);
}

void TestBGARNAutotester::parameterText_data()
{
    // The group selects which fields go into the text. Fields not named in a row keep their
    // starting values, so these rows pin those down as well.
    QTest::addColumn<int>("socket");
    QTest::addColumn<uint>("group");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("text");

    // Group 1 writes the socket, the 40 V load, the 24 V load, the generator frequency and the
    // loop current. With 750 and 12 set, the other two show as 0. The doubled blank at the end is
    // part of the expected text.
    QTest::newRow("pulse sensor") << 4 << 1u << QVariantMap{{"load24V", 750}, {"loopCurrent", 12}} << "X4 0 750 0 12  ";
    QTest::newRow("negative generator") << 5 << 1u << QVariantMap{{"generatorFrequency", -700}} << "X5 0 0 -700 0  ";
    QTest::newRow("resistance") << 3 << 9u << QVariantMap{{"resistance", 80}} << "X3 80 ";
    // The map holds its keys sorted and says nothing of the order in the text. The values differ,
    // 25 and 20, so swapped fields would show.
    QTest::newRow("sine, amplitude first") << 4 << 8u << QVariantMap{{"sineAmplitude", 25}, {"sineFrequency", 20}}
                                           << "X4 25 20  ";
    // The amplitude starts at 255 while the frequency starts at 0. A caller that sets the
    // frequency alone therefore sends an amplitude of 255.
    QTest::newRow("sine amplitude untouched") << 4 << 8u << QVariantMap{} << "X4 255 0  ";
    QTest::newRow("RS-485 loads") << 3 << 2u << QVariantMap{{"load9V", 41}, {"load5V", 100}} << "X3 41 100  ";
    QTest::newRow("DARROT: socket alone") << 3 << 3u << QVariantMap{} << "X3  ";
    QTest::newRow("1-Wire") << 4 << 4u << QVariantMap{{"load1Wire", 41}} << "X4 41  ";
    QTest::newRow("current input") << 3 << 5u << QVariantMap{{"inputCurrent", -350}} << "X3 -350 ";
    QTest::newRow("millivolt input") << 5 << 6u << QVariantMap{{"millivoltLevel", 12}} << "X5 12 ";
    QTest::newRow("voltage input") << 3 << 7u << QVariantMap{{"voltageLevel", 6}} << "X3 6 ";
    // Sockets 0 and 6 and groups 0 and 10 lie just outside the valid ranges, 3 to 5 and 1 to 9 in
    // these rows. They must give an empty text, not one with a false socket.
    QTest::newRow("no socket") << 0 << 1u << QVariantMap{} << "";
    QTest::newRow("socket 6") << 6 << 9u << QVariantMap{} << "";
    QTest::newRow("group 0") << 3 << 0u << QVariantMap{} << "";
    QTest::newRow("group 10") << 3 << 10u << QVariantMap{} << "";
}

void TestBGARNAutotester::parameterText()
{
    QFETCH(int, socket);
    QFETCH(uint, group);
    QFETCH(QVariantMap, fields);
    BGARN_autotester tester("BGARN1", "1");
    tester.socket = socket;
    // The fields are set on a tester fresh for this row, so nothing carries over from the row
    // before.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        SetField(tester, it.key(), it.value().toDouble());
    QTEST(tester.ParameterText(group), "text");
}

void TestBGARNAutotester::valuesText_data()
{
    // The changed column lists the fields that differ after parsing. A field read as its starting
    // value does not appear, as with the frequency 0.0 of the first row.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QString>("socket");

    // The text holds four values after the socket and board type, with no pulse count. A missing
    // fifth value must leave pulseCount as it was and still let the first four be taken.
    QTest::newRow("pulse sensor, no count") << "X4 1 39.8 24.1 0.0 19.98 "
                                            << QStringList{"supply40V=39.8", "supply24V=24.1", "measuredLoopCurrent=19.98"}
                                            << "X4";
    QTest::newRow("pulse sensor with count") << "X3 1 40.0 24.0 700.0 4.00 -5 "
                                             << QStringList{"supply40V=40", "supply24V=24", "measuredFrequency=700",
                                                            "measuredLoopCurrent=4", "pulseCount=-5"}
                                             << "X3";
    QTest::newRow("RS-485 OK") << "X3 2 9.1 5.0 OK " << QStringList{"sensorSupply=9.1", "supply5V=5", "linkOk=true"} << "X3";
    // The RS-485 answer is accepted in either case, unlike the DARROT answer below, where "ok"
    // leaves linkOk false. Sharing one comparison between the two would break one of these rows.
    QTest::newRow("RS-485 ok counts") << "X3 2 9.1 5.0 ok " << QStringList{"sensorSupply=9.1", "supply5V=5", "linkOk=true"}
                                      << "X3";
    QTest::newRow("RS-485 FALSE") << "X3 2 9.1 5.0 FALSE " << QStringList{"sensorSupply=9.1", "supply5V=5"} << "X3";
    QTest::newRow("DARROT") << "X3 3 OK FALSE " << QStringList{"linkOk=true"} << "X3";
    // What follows the second answer, line break included, must not disturb the two flags already
    // read.
    QTest::newRow("DARROT with CAN dump") << "X3 3 OK OK 018a:  01 ff\r\n020a: "
                                          << QStringList{"linkOk=true", "canLinkOk=true"} << "X3";
    // The first answer is refused for its lower case, yet the second is still taken: the two flags
    // are read independently.
    QTest::newRow("DARROT ok is not OK") << "X3 3 ok OK " << QStringList{"canLinkOk=true"} << "X3";
    QTest::newRow("1-Wire") << "X4 4 4.9 OK " << QStringList{"sensorSupply=4.9", "oneWireOk=true"} << "X4";
    QTest::newRow("current input") << "X3 5 154 " << QStringList{"measuredCurrent=154"} << "X3";
    QTest::newRow("millivolt input") << "X5 6 8.02 " << QStringList{"measuredMillivolts=8.02"} << "X5";
    QTest::newRow("voltage input") << "X3 7 6.00 " << QStringList{"measuredVoltage=6"} << "X3";
    QTest::newRow("sine input") << "X4 8 79.5 " << QStringList{"measuredSineFrequency=79.5"} << "X4";
    // A value counts once the blank after it has arrived. Without it the number may be cut short,
    // so 80.00 is not taken, though the socket in front of it is.
    QTest::newRow("last field without blank") << "X3 9 80.00" << QStringList{} << "X3";
    QTest::newRow("no board") << "X3 0 " << QStringList{} << "X3";
    // An empty text must leave the socket empty too, so that it cannot match one that was asked
    // for.
    QTest::newRow("empty") << "" << QStringList{} << "";
}

void TestBGARNAutotester::valuesText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, changed);
    BGARN_autotester tester("BGARN1", "1");
    // Taken from the same tester before parsing, so the test need not know the starting values.
    const QStringList before = Values(tester);
    tester.ParseValues(text);
    QStringList differences;
    const QStringList after = Values(tester);
    for (int i = 0; i < after.size(); ++i) {
        if (after.at(i) != before.at(i))
            differences << after.at(i);
    }
    // The differences come out in the order of Values, so the rows must name their changed fields
    // in that order.
    QCOMPARE(differences, changed);
    QTEST(tester.valuesSocket, "socket");
}

// The text read back may still be that of the step before, for another socket or board. Such
// values must not be judged as the answer to the current step.
void TestBGARNAutotester::staleValuesAreNotTaken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fresh");
    QTest::newRow("the board asked for") << "X4 9 80.00 " << true;
    // Right board type, wrong socket: the value 80.00 looks plausible, so the socket has to be
    // checked as well as the type.
    QTest::newRow("another socket") << "X3 9 80.00 " << false;
    QTest::newRow("another board type") << "X4 1 39.8 24.1 0.0 19.98 " << false;
    // Type 0 at socket X0 stands for no board and matches neither part of the request.
    QTest::newRow("no socket") << "X0 0 " << false;
    QTest::newRow("nothing read") << "" << false;
}

void TestBGARNAutotester::staleValuesAreNotTaken()
{
    QFETCH(QString, text);
    QFETCH(bool, fresh);
    BGARN_autotester tester("BGARN13", "1");
    // The three-argument form takes the socket and board type that are expected and tells by its
    // result whether the text belonged to them.
    QCOMPARE(tester.ParseValues(text, "X4", 9), fresh);
    // Expecting 0.0 demands an exact zero, as Qt's fuzzy comparison of doubles allows no tolerance
    // around it. A refused text must leave the field untouched.
    QCOMPARE(tester.measuredResistance, fresh ? 80.0 : 0.0);
    // The text of board type 1 carries 39.8 here. It must be refused as a whole, not merely
    // reported as stale after its fields have been filled.
    QCOMPARE(tester.supply40V, 0.0);
}

void TestBGARNAutotester::judging_data()
{
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("fed");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("fails");
    // 10 off 1500 is 0.67 %, within the limit of 1 %. The next row is 20 off, 1.33 %, and fails.
    QTest::newRow("frequency within 1 %") << 1510.0 << 1500.0 << 0.01 << false;
    QTest::newRow("frequency off by 1.3 %") << 1520.0 << 1500.0 << 0.01 << true;
    // Negative steps are judged by size, like their positive twins.
    QTest::newRow("negative frequency within") << -1510.0 << -1500.0 << 0.01 << false;
    // 50 off 700 is 7.1 %. Dividing by the signed -700 would give a negative error, which no limit
    // would catch.
    QTest::newRow("negative frequency off") << -650.0 << -700.0 << 0.01 << true;
    // The sizes are equal but the sign is lost. The difference of 1400 is twice the value fed, so
    // comparing absolute values alone would miss it.
    QTest::newRow("direction lost") << 700.0 << -700.0 << 0.01 << true;
    // 1 off 4 is exactly 0.25, and an error equal to the limit still passes. These numbers are
    // exact in binary, so rounding does not blur the edge.
    QTest::newRow("current at the limit") << 5.0 << 4.0 << 0.25 << false;
    QTest::newRow("current above it") << 6.0 << 4.0 << 0.25 << true;
    // Nothing measured is an error of 100 %, so a dead input fails for negative steps as well.
    QTest::newRow("negative current, nothing measured") << 0.0 << -50.0 << 0.25 << true;
    QTest::newRow("resistance 104.9") << 104.9 << 100.0 << 0.05 << false;
    QTest::newRow("resistance 105.1") << 105.1 << 100.0 << 0.05 << true;
    // 1 off 170 is 0.59 %; the next row, 2 off, is 1.18 %. With whole numbers measured, the edge
    // lies between 171 and 172.
    QTest::newRow("sine 171 at 170") << 171.0 << 170.0 << 0.01 << false;
    QTest::newRow("sine 172 at 170") << 172.0 << 170.0 << 0.01 << true;
}

void TestBGARNAutotester::judging()
{
    QFETCH(double, measured);
    QFETCH(double, fed);
    QFETCH(double, limit);
    QTEST(testpieces::RelativeErrorAbove(measured, fed, limit), "fails");
}

void TestBGARNAutotester::passingRuns_data()
{
    QTest::addColumn<QString>("name");
    // Per board test: its name and the rows of its table.
    QTest::addColumn<QStringList>("tests");
    // Tables pair with the tests by position, so both lists of a row must have the same length and
    // order.
    QTest::addColumn<QList<QStringList>>("tables");

    QTest::newRow("BGARN5: pulse sensor in X5") << "BGARN5" << DpsTriple("X5")
                                                << QList<QStringList>{kDpsVoltages, kDpsSignal, kLoopCurrent};
    // RS-485 supplies are shown in whole volts, 1-Wire supplies with one decimal, as their range
    // of 4.5 to 5.5 needs. The X5 tests of this model also run, but their tables are left to the
    // BGARN5 row.
    QTest::newRow("BGARN6: RS-485, 1-Wire")
        << "BGARN6"
        << Rs485Pair("X3") + QStringList{"1-Wire sensor supply voltages check (X4).", "1wire interface input check (X4)."}
        << QList<QStringList>{
               {"Input voltage | Expected value | Actual value (no load) | Actual value (load) | Result",
                "48 volt | 7...14 | 9 | 8 | Passed"},
               {"Input voltage | Connection status", "48 volt | Online"},
               {"Input voltage | Expected value | Actual value (no load) | Actual value (load) | Result",
                "48 volt | 4.5...5.5 | 5.0 | 4.8 | Passed"},
               {"Input voltage | Connection status", "48 volt | Online"}};
    // Both amplitudes are run through all three frequencies, amplitude first, which gives six
    // entries in each list.
    QTest::newRow("BGARN7: sine input")
        << "BGARN7" << QStringList{"Sinusoidial signal input check (X4)."}
        << QList<QStringList>{{"Input voltage | Sinewave amplitudes | Frequecies fed in | Measured frequencies | Errors | Result",
                               "48 volt | 25; 25; 25; 100; 100; 100;  | 20; 80; 170; 20; 80; 170;  | "
                               "20; 80; 170; 20; 80; 170;  | 0; 0; 0; 0; 0; 0;  | Passed"}};
    const QStringList voltageInput{"Input voltage | Voltages fed in | Measured voltages | Errors | Result",
                                   "48 volt | 100; 2000; 6000; 10000;  | 100; 2000; 6000; 10000;  | 0; 0; 0; 0;  | Passed"};
    QTest::newRow("BGARN8: voltage inputs") << "BGARN8"
                                            << QStringList{"Voltage input check (X3).", "Voltage input check (X4)."}
                                            << QList<QStringList>{voltageInput, voltageInput};
    // The special input is fed 1 to 12, against 100 to 10000 for the plain voltage inputs above. A
    // tester that ignored the flag would show the other list.
    QTest::newRow("BGARN3: millivolt input")
        << "BGARN3" << QStringList{"Voltage input check (X5)."}
        << QList<QStringList>{{"Input voltage | Voltages fed in | Measured voltages | Errors | Result",
                               "48 volt | 1; 3; 8; 12;  | 1; 3; 8; 12;  | 0; 0; 0; 0;  | Passed"}};
    const QStringList resistance{"Input voltage | Connected resistances | Measured resistances | Errors | Result",
                                 "48 volt | 80; 100; 120; 140;  | 80.00; 100.00; 120.00; 140.00;  | "
                                 "0.00; 0.00; 0.00; 0.00;  | Passed"};
    QTest::newRow("BGARN13: resistance inputs")
        << "BGARN13" << QStringList{"Resistance input check (X4).", "Resistance input check (X5)."}
        << QList<QStringList>{resistance, resistance};
    QTest::newRow("BGARN22: DARROT") << "BGARN22" << QStringList{"RS-485 darrot interface check (X3)."}
                                     << QList<QStringList>{{"Input voltage | DARROT Connection status | CAN Connection status",
                                                            "48 volt | DARROT Online | CAN Online"}};
}

void TestBGARNAutotester::passingRuns()
{
    QFETCH(QString, name);
    QFETCH(QStringList, tests);
    QFETCH(QList<QStringList>, tables);
    // The scenario names the same model as the tester, because the CAN test compares the name the
    // unit gives with the expected one.
    QVERIFY(StandSim_LoadScenario(Bgarn(name).constData()) == 1);
    BGARN_autotester tester(name, "3001");
    // Empty lists leave all tests selected and the range option off: every status below must be 0,
    // and the tables have rows for 48 V alone.
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    for (int status : report.statuses)
        QCOMPARE(status, 0);
    // Failures and refusals go to the window's status lines with a "red: " prefix, so a passed run
    // must have none.
    QVERIFY(report.status.filter("red: ").isEmpty());

    QCOMPARE(report.Section(kPower), (QStringList{"Result: test passed.", "Parameters: supply voltage 51 volt.", "<table>"}));
    // 6 W at 51 V is 117.6 mA, shown as 118 mA. The margin usage is actual over maximum: 4 of 6 W
    // is 67 %, 80 of 118 mA is 68 %.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)),
             (QStringList{"Parameter | Maximum value | Actual value | Margin usage | Result",
                          "Power consumption | 6 Watt | 4 Watt | 67% | Passed",
                          "Current consumption | 118 mA | 80 mA | 68% | Passed"}));
    QCOMPARE(report.Section(kCan), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                "Using NodeID = 12.", "<table>"}));
    // The expected and the actual name must both be the model under test, so the row is built from
    // it instead of being written out for each model.
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)),
             (QStringList{"Input voltage | Expected name | Actual name | Firmware version | Result",
                          "48 volt | " + name + " | " + name + " | 1.20 | DeviceName match"}));

    for (int i = 0; i < tests.size(); ++i) {
        // Takes the two characters after the bracket: "DPS signal check (X5)." gives "X5".
        const QString socket = tests.at(i).section('(', 1).left(2);
        QCOMPARE(report.Section(tests.at(i)), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                           "Testing socket " + socket, "<table>"}));
        QCOMPARE(Rows(report.TablesOf(tests.at(i)).value(0)), tables.at(i));
    }
    // Whatever the rounding of the shares on the way, the last progress reported has to be 100.
    QCOMPARE(report.progress.last(), 100);

    // The same pieces in the report writer's HTML.
    QVERIFY(report.html.contains("<h3>Power consumption test.</h3>"));
    QVERIFY(report.html.contains("<p>&nbsp &nbsp &nbsp &nbsp Parameters: supply voltage 51 volt.</p>"));
    QVERIFY(report.html.contains("<td align=center>6 Watt</td>"));
    QVERIFY(report.html.contains("<p>&nbsp &nbsp &nbsp &nbsp Testing socket " + tests.first().section('(', 1).left(2) + "</p>"));
}

void TestBGARNAutotester::rangeOption()
{
    QVERIFY(StandSim_LoadScenario(Bgarn("BGARN22").constData()) == 1);
    BGARN_autotester tester("BGARN22", "3001");
    // Two tests with the option on are enough to show that each of them goes through all three
    // supply voltages.
    Select(&tester, {kCan, "RS-485 darrot interface check (X3)."}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // Power was not selected and keeps 2; CAN and DARROT passed. The order is that of
    // GetTestNames.
    QCOMPARE(report.statuses, (QList<int>{2, 0, 0}));
    QStringList firstCells;
    for (const ORVTable& table : report.tables) {
        for (const ORVTableRow& row : table.mid(1))
            firstCells << row.value(0);
    }
    // mid(1) drops the heading row of each table. Two tables of three rows remain, both in the
    // order 46, 51, 48 V, so the supply ends at 48 V.
    QCOMPARE(firstCells, (QStringList{"46 volt", "51 volt", "48 volt", "46 volt", "51 volt", "48 volt"}));
    // The supply steps of a test share its progress: 33, 66, 99 of its share, then back to 0.
    const int base = 1 * 100 / 4;
    // CAN is the second of four activities, three tests and the range option, so its share starts
    // at 25. Whole-number division gives 25 + 8 = 33, 25 + 16 = 41 and 25 + 24 = 49.
    QVERIFY(report.progress.contains(base + 33 / 4));
    QVERIFY(report.progress.contains(base + 66 / 4));
    QVERIFY(report.progress.contains(base + 99 / 4));
}

void TestBGARNAutotester::failingRuns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extra");
    // The unit falls silent on its CAN bus as the test begins: none of its objects can be read. (A stand
    // module that refuses ends the run with no verdict instead.)
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QStringList>("rows");

    // The power test needs no silent bus: 9 W against 6 W is 150 %, and 180 mA against 118 mA is
    // 153 %. Both rows must fail, not just the first.
    QTest::newRow("too much power") << "BGARN22" << "\"powerW\": 9.0" << false << kPower
                                    << QStringList{"Power consumption | 6 Watt | 9 Watt | 150% | Failed",
                                                   "Current consumption | 118 mA | 180 mA | 153% | Failed"};
    // The supply outputs cannot be read: the fields are cleared, not left from the last reading.
    QTest::newRow("outputs unread") << "BGARN5" << "" << true << "DPS supply voltages check (X5)."
                                    << QStringList{"48 volt | 20...29 | 0 | 0 | Failed", "48 volt | 35...47 | 0 | 0 | Failed"};
    // With 30 pulses lost, 70 of 100 are counted, below the 80 that pulseCounterLimits finds to be
    // enough. The frequencies all match with errors of 0, so the counter alone has to fail the
    // row.
    QTest::newRow("counter short of pulses")
        << "BGARN5" << "\"pulsesLost\": 30" << false << "DPS signal check (X5)."
        << QStringList{"48 volt | 10; 700; 1500; -10; -700; -1500;  | 10; 700; 1500; -10; -700; -1500;  | "
                       "0; 0; 0; 0; 0; 0;  | Failed | Failed"};
    // The error is measured minus fed, so a reading of 0 gives -4.00 for the 4 mA step. The sign
    // must survive in the table although the judging goes by size.
    QTest::newRow("no loop current") << "BGARN5" << "" << true << "Current input check (X5)."
                                     << QStringList{"48 volt | 4; 8; 12; 16; 20;  | 0.00; 0.00; 0.00; 0.00; 0.00;  | "
                                                    "-4.00; -8.00; -12.00; -16.00; -20.00;  | Failed"};
    QTest::newRow("no input voltage") << "BGARN8" << "" << true << "Voltage input check (X3)."
                                      << QStringList{"48 volt | 100; 2000; 6000; 10000;  | 0; 0; 0; 0;  | "
                                                     "-100; -2000; -6000; -10000;  | Failed"};
    QTest::newRow("no resistance") << "BGARN13" << "" << true << "Resistance input check (X4)."
                                   << QStringList{"48 volt | 80; 100; 120; 140;  | 0.00; 0.00; 0.00; 0.00;  | "
                                                  "-80.00; -100.00; -120.00; -140.00;  | Failed"};
    // The lists of amplitudes and frequencies fed in are still complete: a failing step must not
    // cut the rest of the test short.
    QTest::newRow("no sine") << "BGARN7" << "" << true << "Sinusoidial signal input check (X4)."
                             << QStringList{"48 volt | 25; 25; 25; 100; 100; 100;  | 20; 80; 170; 20; 80; 170;  | "
                                            "0; 0; 0; 0; 0; 0;  | -20; -80; -170; -20; -80; -170;  | Failed"};
    QTest::newRow("RS-485 supply unread") << "BGARN6" << "" << true << "RS-485 sensor supply voltages check (X3)."
                                          << QStringList{"48 volt | 7...14 | 0 | 0 | Failed"};
    QTest::newRow("no RS-485 sensor") << "BGARN6" << "" << true << "RS-485 interface check (X3)."
                                      << QStringList{"48 volt | Offline"};
    QTest::newRow("1-Wire supply unread") << "BGARN6" << "" << true << "1-Wire sensor supply voltages check (X4)."
                                          << QStringList{"48 volt | 4.5...5.5 | 0.0 | 0.0 | Failed"};
    QTest::newRow("no 1-Wire sensor") << "BGARN6" << "" << true << "1wire interface input check (X4)."
                                      << QStringList{"48 volt | Offline"};
    QTest::newRow("no DARROT packets") << "BGARN22" << "" << true << "RS-485 darrot interface check (X3)."
                                       << QStringList{"48 volt | DARROT Offline | CAN Offline"};
}

void TestBGARNAutotester::failingRuns()
{
    QFETCH(QString, name);
    QFETCH(QString, extra);
    QFETCH(bool, silent);
    QFETCH(QString, test);
    QFETCH(QStringList, rows);
    // Extra replaces the power entry here instead of following it as in Bgarn, so that the 9 W row
    // does not give the same key twice.
    QVERIFY(StandSim_LoadScenario(Scenario("BGARN", "bgarn", 3001, name, extra.isEmpty() ? "\"powerW\": 4.0" : extra)
                                      .constData())
            == 1);
    BGARN_autotester tester(name, "3001");
    Select(&tester, {test}, {});
    // Connected before the run starts, so the signal for the chosen test cannot be missed. The
    // direct connection makes the function run inside the emit, so the bus is silent before the
    // test takes its first step.
    QObject::connect(
        &tester, &GenericAutotester::TestFactorChanged, &tester,
        [silent, test](const QString& started) {
            // The signal comes for other tests as well. Silencing the bus earlier would upset the
            // run before the test in question is reached.
            if (!silent || started != test)
                return;
            // The gateway's controller hears nothing of the unit: every SDO goes unanswered.
            const uint8_t off = 0;
            StandSim_SetModuleState(1, "can", &off, 1);
        },
        Qt::DirectConnection);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // Looked up by name, as the position of a test differs from model to model.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QCOMPARE(report.Section(test).value(0), QString("Result: test failed."));
    QVERIFY(report.status.contains("red: Result: test failed."));
    // The heading row is left out here, since passingRuns already compares the headings.
    QCOMPARE(Rows(report.TablesOf(test).value(0)).mid(1), rows);
}

void TestBGARNAutotester::pulseCounterLimits_data()
{
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("status");
    // 80 % of the pulses is the lowest count that passes. One pulse fewer, in the next row, must
    // turn both the verdict and the status.
    QTest::newRow("80 of 100 counted") << 20 << "Passed" << 0;
    QTest::newRow("79 of 100 counted") << 21 << "Failed" << 1;
}

void TestBGARNAutotester::pulseCounterLimits()
{
    QFETCH(int, lost);
    QFETCH(QString, verdict);
    QVERIFY(StandSim_LoadScenario(Bgarn("BGARN5", QString("\"pulsesLost\": %1").arg(lost)).constData()) == 1);
    BGARN_autotester tester("BGARN5", "3001");
    const QString test = "DPS signal check (X5).";
    // The range option repeats the count at three supply voltages, so the limit is checked for
    // each of them.
    Select(&tester, {test}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    const ORVTable table = report.TablesOf(test).value(0);
    // One heading and three supply rows. Without this check an empty table would let the loop
    // below pass with nothing compared.
    QCOMPARE(table.size(), 4);
    for (const ORVTableRow& row : table.mid(1)) {
        // Cell 4 is the pulse counter verdict and cell 5 the result of the row, which has to
        // follow it.
        QCOMPARE(row.value(4), verdict);
        QCOMPARE(row.value(5), verdict);
    }
    QTEST(report.statuses.at(tester.GetTestNames().indexOf(test)), "status");
    // The generator is stopped at the end: the last M1 pulse setting is 0 Hz.
    QByteArray lastPulses;
    // Each matching payload overwrites the one before, so the last remains after the loop. If
    // there was none, the array stays empty and the comparison below fails.
    for (const QByteArray& payload : testsupport::PayloadsTo(4)) {
        if (!payload.isEmpty() && payload.at(0) == 0x03)
            lastPulses = payload;
    }
    QCOMPARE(lastPulses.toHex(), QByteArray("0300000000"));
}

void TestBGARNAutotester::throughTheRegistry()
{
    // The row the program start fills with this family's creator.
    QVERIFY(RegisterAutotesterCreator("BGARN", &CreateAutotester<BGARN_autotester>, nullptr));
    // The caller owns the tester that the registry creates, hence the unique_ptr. The name carries
    // a suffix, so the family has to be found from "BGARN5-1".
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN5-1", "3001", ""));
    // qobject_cast gives null for any other class, so this shows that the registered creator was
    // the one used.
    QVERIFY(qobject_cast<BGARN_autotester*>(tester.get()) != nullptr);
    QCOMPARE(tester->deviceType, QString("BGARN5"));
    // mid(2) skips the power and CAN tests, leaving what was chosen for the model.
    QCOMPARE(tester->GetTestNames().mid(2), DpsTriple("X5"));
    // Creating a tester must not start it, because tests and options are selected between the two.
    QVERIFY(!tester->isRunning());
}

void TestBGARNAutotester::stoppedDuringBoardTest_data()
{
    QTest::addColumn<QString>("test");
    QTest::newRow("current input") << "Current input check (X5).";
    QTest::newRow("supply outputs") << "DPS supply voltages check (X5).";
}

void TestBGARNAutotester::stoppedDuringBoardTest()
{
    QFETCH(QString, test);
    QVERIFY(StandSim_LoadScenario(Bgarn("BGARN5").constData()) == 1);
    BGARN_autotester tester("BGARN5", "3001");
    Select(&tester, {test}, {kRange});
    // The third argument names the test during which the run is stopped. Run must still return a
    // finished report.
    const Report report = Run(&tester, 60000, test);
    QVERIFY(report.finished);
    // Stopped between two steps: no verdict, no table, and the unit switched off.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 2);
    // Not even a result line may be written: a partly measured test must not look like a passed or
    // failed one.
    QCOMPARE(report.Section(test), QStringList{});
    QVERIFY(report.tables.isEmpty());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestBGARNAutotester::currentTheStandCannotFeed_data()
{
    QTest::addColumn<QString>("test");
    // Each current of the check as the board's text makes it a DAC code, mA x 65535 / 400: none fits
    // the one-byte current source (0 to 1.56 mA), so the stand feeds none of them. The line says the
    // current and what the source feeds, never the stand side's debug text.
    QTest::addColumn<QStringList>("reasons");
    QStringList reasons;
    // 4 mA makes the code 4 x 65535 / 400 = 655, above the 255 that one byte holds. Larger
    // currents lie further out, and the negative ones fall below 0.
    const int currents[] = {4, 50, 100, 350, -4, -50, -100, -350};
    for (int mA : currents)
        reasons << QString("The stand could not feed %1 mA: its current source feeds 0 to 1.56 mA.").arg(mA);
    QTest::newRow("BGARN12, X3") << "Current input check (X3)." << reasons;
    QTest::newRow("BGARN12, X4") << "Current input check (X4)." << reasons;
}

// A check the stand cannot perform gives the unit no verdict: neither passed nor failed, with the
// current it could not feed and why in the window and the report, and the run is no passed run.
void TestBGARNAutotester::currentTheStandCannotFeed()
{
    QFETCH(QString, test);
    QFETCH(QStringList, reasons);
    const QString socket = test.section('(', 1).left(2);
    QVERIFY(StandSim_LoadScenario(Bgarn("BGARN12").constData()) == 1);
    BGARN_autotester tester("BGARN12", "3001");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The run itself went through to its end, so its outcome is Completed. That the check has no
    // verdict shows in the test's status instead, and the two must not be confused.
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Completed);

    // No verdict: the status of a test that was not run, and neither result line.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 2);
    // The eight reasons stand before the result line, in the order of the steps, and the table
    // still follows.
    QCOMPARE(report.Section(test), (reasons + QStringList{"Result: no verdict.", "Parameters: supply voltage 48 volt.",
                                                          "Testing socket " + socket, "<table>"}));
    QStringList window;
    for (const QString& reason : reasons)
        window << "red: " + reason;
    window << "red: Result: no verdict.";
    // Compares one unbroken stretch starting at the first reason, so a missing, repeated or
    // foreign line in between fails the test.
    QCOMPARE(report.status.mid(report.status.indexOf(window.first()), window.size()), window);
    // One entry for each of the eight currents, in the measured list and in the error list alike.
    // A 0 here would read as a measurement the unit had made.
    const QString notFed = QString("not fed; ").repeated(8);
    QCOMPARE(Rows(report.TablesOf(test).value(0)),
             (QStringList{"Input voltage | Currents fed in | Measured currents | Errors | Result",
                          "48 volt | 4; 50; 100; 350; -4; -50; -100; -350;  | " + notFed + " | " + notFed
                              + " | No verdict"}));
    const QString html = report.html.join('\n');
    QVERIFY(html.contains("The stand could not feed 4 mA: its current source feeds 0 to 1.56 mA."));
    for (const QString& line : report.lines + report.status + report.html) {
        // Searches report, window and HTML together, so that neither a verdict, a made-up reading
        // of 0 nor internal text slips into one of the three.
        QVERIFY2(!line.contains("test passed") && !line.contains("test failed") && !line.contains("measured 0")
                     && !line.contains("Input current code") && !line.contains("not sent"),
                 qPrintable(line));
    }

    // The window's overall result of the run: not passed.
    QVERIFY(StandSim_LoadScenario(Bgarn("BGARN12").constData()) == 1);
    // One flag per test in the order of GetTestNames, with only the chosen one set. The dialog
    // takes the selection by position, not by name.
    QList<bool> tests;
    for (const QString& name : tester.GetTestNames())
        tests << (name == test);
    // The single false switches the range option off. The dialog gets its own tester from the
    // function passed in, so the one used above takes no part in this run.
    AutoTestDialog dialog("BGARN12", "3001", "", "1.20", tests, QList<bool>{false},
                          [](const QString& name, const QString& serial, const QString&) {
                              return new BGARN_autotester(name, serial);
                          });
    const auto lines = [&dialog] { return EventLines(&dialog); };
    // qWaitFor keeps handling events while it waits, which the dialog needs to go on. It gives up
    // after 240 s, and the lines shown so far then become the failure message.
    QVERIFY2(QTest::qWaitFor([&] { return lines().contains("Test finished."); }, 240000), qPrintable(lines().join('\n')));
    QVERIFY(lines().contains("Result: no verdict."));
    QCOMPARE(dialog.Tester()->GetTestStatuses().at(tests.indexOf(true)), 2);
    // A finished run with a test that has no verdict must not count as passed, even though nothing
    // failed.
    QVERIFY(!dialog.RunPassed());
}

// The bounds the step names are what the stand side feeds: the highest current goes out, a hundredth
// more is refused, as is a hundredth below the lowest.
void TestBGARNAutotester::fedCurrentsAreTheStands()
{
    const BGARN_autotester::CurrentRange fed = BGARN_autotester::FedCurrents();
    QCOMPARE(fed.lowest, 0.0);
    // 1.56 x 65535 / 400 is 255.6, which fits one byte once the fraction is dropped. 1.57 gives
    // 257.2 and does not fit.
    QCOMPARE(fed.highest, 1.56);
    QVERIFY(StandSim_LoadScenario(Bgarn("BGARN12").constData()) == 1);
    BGARN_autotester tester("BGARN12", "3001");
    // The tester deletes its stand operations, as after a run.
    tester.operation = new OperationORV;
    // Does by hand what a run would do first: the unit is created under node 12, the number the
    // CAN test reports, and supplied with 48 V.
    tester.operation->CreateBlock(QStringLiteral("BGARN12"), 12);
    tester.operation->SetVoltage(48);
    tester.socket = 3;
    // Each current comes with whether the stand should feed it. The two bounds are taken from
    // FedCurrents, so a changed range moves the cases along with it.
    const QList<QPair<double, bool>> currents{
        {fed.lowest, true}, {fed.highest, true}, {fed.highest + 0.01, false}, {fed.lowest - 0.01, false}};
    for (const auto& current : currents) {
        tester.inputCurrent = current.first;
        // Group 5 is the current input. The text returned is the reason for a refusal and is empty
        // when the current was fed.
        const QString refused = tester.SetTestParameters(5);
        const QString what = QString::number(current.first) + ": " + refused;
        // A refusal has to come back as text. An error left in the operation would mean that a
        // stand module failed, which is a different case from a current out of range.
        QVERIFY2(tester.operation->TakeHandlerError() == nullptr, qPrintable(what));
        // Works in both directions: a fed current must give no text, and a refused one must give a
        // reason.
        QVERIFY2(refused.isEmpty() == current.second, qPrintable(what));
    }
    // No run is there to switch the unit off at its end, so the test does it and then checks the
    // supply.
    tester.operation->TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// The class with Q_OBJECT is declared in a .cpp, so the generated .moc has to be included below it
// for the program to link.
ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGARNAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bgarn_autotester.moc"
