// The BHUMRA automatic tester: its test list and tables by model number, its parameter and values
// texts, and whole runs on the simulated stand, passing and failing, compared with the report's lines
// and table cells.
#include "units/bhumra/bhumra_autotester.h"
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"

using namespace unitrun;

namespace {

// These names have to match the tester's own texts word for word: testList compares them with its
// lists, and the other tests use them to select tests and to find their sections and tables in the
// report.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kLogic[] = "Logic levels detection check.";
const char kKeysUvs[] = "Key check with UVS present.";
const char kKeysNoUvs[] = "Key check with UVS absent.";
const char kRange[] = "Input voltage range check.";
const char kK8[] = "Check K8.";

// The model 3 unit of the bench, drawing 4 W.
QByteArray Bhumra3(const QString& extra = QString())
{
    // The extra text is further members of the unit's settings. The comma is added only when there
    // is some, so an empty extra leaves no dangling comma.
    return Scenario("BHUMRA", "bhumra", 2001, "BHUMRA3", "\"powerW\": 4.0" + (extra.isEmpty() ? "" : ", " + extra));
}

// A row of a logic level table: the first cell, then the same cell for all 23 logic lines of model 3.
QString LogicRow(const QString& first, const QString& cell)
{
    QStringList cells{first};
    for (int i = 0; i < 23; ++i)
        cells << cell;
    return cells.join(" | ");
}

// The four steps go up and down again: 0 below the threshold, 1 above it, still 1 on the way back,
// and 0 at the lowest voltage. In the first level set 20 V reads 0 going up and 1 coming down,
// which is the hysteresis being tested. Needs four entries in steps, which are indexed directly.
QStringList Model3LogicTable(const QStringList& steps)
{
    QStringList header{"Input"};
    for (int line = 1; line <= 24; ++line) {
        // W3 is the minus line of model 3, so it has no column, and the remaining 23 match the
        // cell count of LogicRow.
        if (line != 3)
            header << QString::number(line);
    }
    return {header.join(" | "), LogicRow(steps[0], "0"), LogicRow(steps[1], "1"), LogicRow(steps[2], "1"),
            LogicRow(steps[3], "0"), LogicRow("Result", "Passed")};
}

const char kModel3Keys[] = "Key number | K1 | K2 | K3 | K4 | K5 | K6 | K7 | K8 | K9 | K10 | K11 | K12";

} // namespace

// The run tests follow one pattern: load a scenario into the simulated stand, build the tester for
// the same unit name and number, choose tests and options with Select, let Run carry it through,
// and then compare the collected Report. The table and text tests call the tester directly and
// need no scenario.
class TestBHUMRAAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList_data();
    void testList();
    void lineTable_data();
    void lineTable();
    void keyChecks();
    void parameterTexts();
    void valuesText();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
    void model39WithoutK8_data();
    void model39WithoutK8();
    void throughTheRegistry();
    void stoppedWhileMeasuring_data();
    void stoppedWhileMeasuring();
};

// The logic and key tests are listed only for models that have tables. Models 24, 34, 42 and 47
// are among those lineTable expects to have none, so they keep just the power and CAN tests.
void TestBHUMRAAutotester::testList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tests");
    QTest::addColumn<QStringList>("options");
    const QStringList all{kPower, kCan, kLogic, kKeysUvs, kKeysNoUvs};
    QTest::newRow("model 3") << "BHUMRA3" << all << QStringList{kRange};
    // The K8 option is expected for model 39 only; model39WithoutK8 shows what it changes in a
    // run.
    QTest::newRow("model 39 adds K8") << "BHUMRA39" << all << QStringList{kRange, kK8};
    // Something follows the model number here, and the tester must still find a model with tables.
    QTest::newRow("serial suffix") << "BHUMRA1-02" << all << QStringList{kRange};
    QTest::newRow("no digits") << "BHUMRA" << QStringList{kPower, kCan} << QStringList{kRange};
    for (const char* name : {"BHUMRA24", "BHUMRA34", "BHUMRA42", "BHUMRA47"})
        QTest::newRow(name) << name << QStringList{kPower, kCan} << QStringList{kRange};
}

void TestBHUMRAAutotester::testList()
{
    QFETCH(QString, name);
    BHUMRA_autotester tester(name, "1");
    QTEST(tester.GetTestNames(), "tests");
    // Status 2 is the starting value; the runs below turn it into 0 for a passed test and 1 for a
    // failed one.
    QTEST(tester.GetOptionNames(), "options");
    // Every activity starts selected and not run.
    for (int status : tester.GetTestStatuses())
        QCOMPARE(status, 2);
    QCOMPARE(tester.nodeId, 0u);
}

// Line numbers in these tables count from 0, so index 8 is W9. In the two rows with tables, the
// minus, logic and free lists together cover all 24 lines once: 3 + 19 + 2 for model 9, and 3 + 21
// + 0 for model 1.
void TestBHUMRAAutotester::lineTable_data()
{
    QTest::addColumn<uint>("model");
    QTest::addColumn<QList<int>>("minus");
    QTest::addColumn<QList<int>>("logic");
    QTest::addColumn<QList<int>>("free");
    QTest::newRow("model 9") << 9u << QList<int>{8, 9, 15}
                             << QList<int>{0, 1, 3, 4, 5, 7, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23}
                             << QList<int>{2, 6};
    QTest::newRow("model 1") << 1u << QList<int>{2, 14, 23}
                             << QList<int>{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22}
                             << QList<int>{};
    // For these models everything has to come back empty, both for numbers between known models
    // and for one far above them.
    for (uint model : {0u, 24u, 34u, 35u, 36u, 41u, 42u, 47u, 100u})
        QTest::newRow(qPrintable(QString("no table %1").arg(model))) << model << QList<int>{} << QList<int>{}
                                                                      << QList<int>{};
}

void TestBHUMRAAutotester::lineTable()
{
    QFETCH(uint, model);
    QFETCH(QList<int>, minus);
    QFETCH(QList<int>, logic);
    QFETCH(QList<int>, free);
    const BHUMRA_autotester::LineTable table = BHUMRA_autotester::LoadLineTable(model);
    QCOMPARE(table.minusLines, minus);
    QCOMPARE(table.logicLines, logic);
    // An empty minus list marks a model without a table, and then no roles may be filled in
    // either. The loop below stays within bounds because such rows have an empty free list too.
    QCOMPARE(table.roles.size(), minus.isEmpty() ? 0 : 24);
    for (int index : free)
        QVERIFY(table.roles.at(index) == BHUMRA_autotester::LineRole::Free);
    if (model == 0)
        QVERIFY(BHUMRA_autotester::LoadKeyChecks(model).isEmpty());
}

void TestBHUMRAAutotester::keyChecks()
{
    // Writes a check as "K1 1-2 01/00": key, input line, output line, then the expected output
    // with the key off and on, first with UVS and after the slash without. Unlike the line tables,
    // these line numbers count from 1, as in W16 for the output of K8 of model 39.
    auto text = [](const QList<BHUMRA_autotester::KeyCheck>& checks) {
        QStringList entries;
        for (const auto& c : checks) {
            entries << QString("K%1 %2-%3 %4%5/%6%7")
                           .arg(c.key)
                           .arg(c.inputLine)
                           .arg(c.outputLine)
                           .arg(int(c.offWithUvs))
                           .arg(int(c.onWithUvs))
                           .arg(int(c.offWithoutUvs))
                           .arg(int(c.onWithoutUvs));
        }
        return entries;
    };
    // The same key twice, each checked on its own.
    QCOMPARE(text(BHUMRA_autotester::LoadKeyChecks(1)).mid(0, 3),
             (QStringList{"K1 1-2 01/00", "K1 1-2 01/00", "K2 1-4 01/00"}));
    // Two K8 records with other outputs and expectations.
    QCOMPARE(text(BHUMRA_autotester::LoadKeyChecks(43)).mid(6, 2), (QStringList{"K8 13-15 01/01", "K8 13-16 00/01"}));
    QCOMPARE(text(BHUMRA_autotester::LoadKeyChecks(39)).last(), QString("K8 15-16 01/00"));
    // Input and output may be the same line. Here the key works the other way round with UVS (1
    // when off, 0 when on), and without UVS the output is 1 in both states.
    QCOMPARE(text(BHUMRA_autotester::LoadKeyChecks(6)).at(2), QString("K3 5-5 10/11"));
    QCOMPARE(BHUMRA_autotester::LoadKeyChecks(8).size(), 8);
    // Models 38 and 8 share one list of eight checks, so a change to either one has to keep them
    // equal or change this expectation.
    QCOMPARE(text(BHUMRA_autotester::LoadKeyChecks(38)), text(BHUMRA_autotester::LoadKeyChecks(8)));
    QCOMPARE(BHUMRA_autotester::LoadKeyChecks(45).last().offWithUvs, true);
    QVERIFY(BHUMRA_autotester::LoadKeyChecks(24).isEmpty());
}

// The contact words are laid out as in the manual window's group 1 text. Contacts are numbered
// from 0 here, so SetContact(0, true) is W1 plus and SetContact(2, false) is W3 minus, 1 + 32 =
// 33.
void TestBHUMRAAutotester::parameterTexts()
{
    BHUMRA_autotester tester("BHUMRA3", "1");
    // The last field is 7 even with nothing set: its three lowest bits are on in every text this
    // tester sends here.
    QCOMPARE(tester.ContactsText(), QString("1 0 0 0 0 7"));
    tester.SetContact(0, true);
    tester.SetContact(2, false);
    QCOMPARE(tester.ContactsText(), QString("1 0 33 0 0 7"));
    tester.ClearContacts();
    tester.SetContact(23, false);
    // Index 23 is the eighth line of the third word, so its minus is bit 2 * 7 + 1 = 15.
    QCOMPARE(tester.contactMask[2], 1 << 15);
    // Index 24 is past the last line and must leave the masks alone; the text below still shows
    // only W24 minus.
    tester.SetContact(24, true);
    QCOMPARE(tester.ContactsText(), QString("1 0 0 0 32768 7"));
    tester.uvsOn = true;
    tester.keyMask = 1 << 7;
    // The key mask is moved up three bits to make room for the constant 7: K8 is bit 7 in keyMask
    // and bit 10 in the text, 1024 + 7 = 1031.
    QCOMPARE(tester.ContactsText(), QString("1 1 0 0 32768 1031"));

    tester.testVoltage = 48;
    // A nonzero argument adds a sixth field and a closing blank; with 0 both are left out.
    QCOMPARE(tester.InputText(7), QString("0 48 20 25 15 7 "));
    QCOMPARE(tester.InputText(0), QString("0 48 20 25 15"));
    tester.ResetTestParameters();
    // The reset clears contacts, UVS, keys and the test voltage together, so nothing set for one
    // measurement reaches the next.
    QCOMPARE(tester.ContactsText(), QString("1 0 0 0 0 7"));
    QCOMPARE(tester.InputText(1), QString("0 0 20 25 15 1 "));

    // The minus lines of model 3: W3 only.
    tester.SetMinusContacts();
    // W3 has index 2, and its minus is bit 2 * 2 + 1 = 5.
    QCOMPARE(tester.contactMask[0], 1 << 5);
}

void TestBHUMRAAutotester::valuesText()
{
    BHUMRA_autotester tester("BHUMRA3", "1");
    // This state is set beforehand to prove that parsing also clears lines: the 5 below has bit 1
    // at zero, so index 1 must turn false.
    tester.logicState[1] = true;
    tester.ParseValues("0.125 12.5 5 1.0 ");
    QCOMPARE(tester.testCurrent, 0.125);
    QCOMPARE(tester.adcVoltage, 12.5);
    for (int i = 0; i < 24; ++i)
        QCOMPARE(tester.logicState[i], i == 0 || i == 2);
    QCOMPARE(tester.lineVoltage[0], 1.0);
    // Only fields followed by a blank count.
    tester.ParseValues("0.5 13.0 16");
    // The current and the voltage are taken, but 16 has no blank after it and is dropped. Had it
    // been read, only index 4 would be on and logicState[0] would be false.
    QCOMPARE(tester.adcVoltage, 13.0);
    QCOMPARE(tester.logicState[0], true);
    tester.ParseValues("nothing");
    // Without a single blank there is no field at all, and the 0.5 of the previous text stays.
    QCOMPARE(tester.testCurrent, 0.5);
}

// Runs the whole test list without options against a sound unit and compares each section with its
// tables. The expected tables spell out what the tester measures for model 3, so a change of
// voltages, rounding or wording shows up here first.
void TestBHUMRAAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Bhumra3().constData()) == 1);
    BHUMRA_autotester tester("BHUMRA3", "2001");
    // With both lists empty all five tests run and no option does, as the five zeros in the
    // statuses show.
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0}));

    // The power is measured, and reported, at 51 V.
    QCOMPARE(report.Section(kPower), (QStringList{"Result: test passed.", "Parameters: supply voltage 51 volt.", "<table>"}));
    // The current limit follows from the power limit: 5 W at 51 V is 98 mA. Margin usage is actual
    // over maximum in whole percent: 4 of 5 W is 80%, and 80 of 98 mA is 81.6, shown as 82%.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)),
             (QStringList{"Parameter | Maximum value | Actual value | Margin usage | Result",
                          "Power consumption | 5 Watt | 4 Watt | 80% | Passed",
                          "Current consumption | 98 mA | 80 mA | 82% | Passed"}));

    QCOMPARE(report.Section(kCan), (QStringList{"Result: test passed.", "Parameters: supply voltage 48 volt.",
                                                "Using NodeID = 12.", "<table>"}));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)),
             (QStringList{"Input voltage | Expected name | Actual name | Firmware version | Result",
                          "48 volt | BHUMRA3 | BHUMRA3 | 1.20 | DeviceName match"}));

    // Without the range option: one supply voltage, three level sets.
    QStringList logic;
    // Each level set writes its own heading, result and table, which is why three tables are
    // expected below; the overall result comes once after the last set.
    for (const char* levels : {"15 and 25", "25 and 45", "45 and 80"})
        logic << QString("Test for logic levels of %1 volt").arg(levels) << "Result: test passed."
              << "Parameters: supply voltage 48 volt." << "<table>";
    logic << "Test result: test passed.";
    QCOMPARE(report.Section(kLogic), logic);
    const QList<ORVTable> logicTables = report.TablesOf(kLogic);
    QCOMPARE(logicTables.size(), 3);
    // For the levels 15 and 25 the input goes 20, 30, 20 and 10 V: between the levels, above both,
    // between them again, and below both.
    QCOMPARE(Rows(logicTables.at(0)), Model3LogicTable({"20 V.", "30 V.", "20 V.", "10 V."}));
    QCOMPARE(Rows(logicTables.at(1)), Model3LogicTable({"40 V.", "50 V.", "30 V.", "20 V."}));
    QCOMPARE(Rows(logicTables.at(2)), Model3LogicTable({"75 V.", "85 V.", "50 V.", "40 V."}));

    const QStringList keySection{"Result: test passed.", "Parameters: supply voltage 48 volt.", "<table>",
                                 "Test result: test passed."};
    QCOMPARE(report.Section(kKeysUvs), keySection);
    QCOMPARE(report.Section(kKeysNoUvs), keySection);
    const QString allPassed = "Result" + QString(" | Passed").repeated(12);
    // With UVS every output follows its key, 1 when on and 0 when off.
    QCOMPARE(Rows(report.TablesOf(kKeysUvs).value(0)),
             (QStringList{kModel3Keys,
                          "Output state (key on) | W2=1 | W4=1 | W6=1 | W8=1 | W10=1 | W12=1 | W14=1 | W17=1 | W18=1 | "
                          "W19=1 | W22=1 | W24=1",
                          "Output state (key off) | W2=0 | W4=0 | W6=0 | W8=0 | W10=0 | W12=0 | W14=0 | W17=0 | W18=0 | "
                          "W19=0 | W22=0 | W24=0",
                          allPassed}));
    // Without UVS only three outputs can be on: W10 in both key states, W17 and W19 only while
    // their key is on. The zeros elsewhere are the expected values, so these columns pass as well.
    QCOMPARE(Rows(report.TablesOf(kKeysNoUvs).value(0)),
             (QStringList{kModel3Keys,
                          "Output state (key on) | W2=0 | W4=0 | W6=0 | W8=0 | W10=1 | W12=0 | W14=0 | W17=1 | W18=0 | "
                          "W19=1 | W22=0 | W24=0",
                          "Output state (key off) | W2=0 | W4=0 | W6=0 | W8=0 | W10=1 | W12=0 | W14=0 | W17=0 | W18=0 | "
                          "W19=0 | W22=0 | W24=0",
                          allPassed}));

    // The window's lines: the supply voltage of each test, all green.
    QCOMPARE(report.status.count("green: Test at supply voltage of 48 volt."), 3);
    QVERIFY(report.status.filter("red: ").isEmpty());
    // Progress inside the logic test: 77, 88 and 99 of its share (the 3rd of 6 activities, the option
    // counted: 33 + x / 6).
    QVERIFY(report.progress.contains(33 + 77 / 6));
    QVERIFY(report.progress.contains(33 + 88 / 6));
    QVERIFY(report.progress.contains(33 + 99 / 6));
    QCOMPARE(report.progress.last(), 100);

    // The same pieces in the report writer's HTML.
    QVERIFY(report.html.contains("<h3>Logic levels detection check.</h3>"));
    QVERIFY(report.html.contains("<p>&nbsp &nbsp &nbsp &nbsp Test for logic levels of 45 and 80 volt</p>"));
    QVERIFY(report.html.contains("<td align=center>W17=1</td>"));
}

// Each row gives the unit one fault and runs only the test that should notice it. The section
// column is the beginning of that test's section, and the row index counts the table header as 0.
void TestBHUMRAAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QStringList>("section");
    // Row of the first table that shows the fault, and its index.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cells");

    // 8 W against a limit of 5 W is 160%. The power line is the first row under the header.
    QTest::newRow("too much power") << Scenario("BHUMRA", "bhumra", 2001, "BHUMRA3", "\"powerW\": 8.0") << kPower
                                    << QStringList{"Result: test failed.", "Parameters: supply voltage 51 volt.", "<table>"}
                                    << 1 << "Power consumption | 5 Watt | 8 Watt | 160% | Failed";
    // W5 cannot hold its state, so it reads 0 when the voltage comes back to 20 V, while the other
    // lines stay at 1. It is the fourth cell after the label because W3 has no column. Row 3 is
    // that third step.
    QTest::newRow("input without hysteresis")
        << Bhumra3("\"noHysteresis\": [5]") << kLogic
        << QStringList{"Test for logic levels of 15 and 25 volt", "Result: test failed.",
                       "Parameters: supply voltage 48 volt.", "<table>"}
        << 3 << "20 V. | 1 | 1 | 1 | 0 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1";
    // Model 3's wiring with K1 switching the other way round.
    const QString inverted = "\"keys\": \"K1 1-2 10/11; K2 1-4 01/00; K3 5-6 01/00; K4 7-8 01/00; K5 9-10 01/11; "
                             "K6 11-12 01/00; K7 11-14 01/00; K8 15-17 01/01; K9 17-18 01/00; K10 7-19 01/01; "
                             "K11 21-22 01/00; K12 23-24 01/00\"";
    // With UVS the output W2 is 1 with the key off and 0 with it on, so K1 alone fails. Row 3 is
    // the result row, after the header and the two key states.
    QTest::newRow("inverted key, UVS present")
        << Bhumra3(inverted) << kKeysUvs
        << QStringList{"Result: test failed.", "Parameters: supply voltage 48 volt.", "<table>",
                       "Test result: test failed."}
        << 3 << "Result | Failed" + QString(" | Passed").repeated(11);
    // Without UVS W2 stays at 1 in both key states where 0 is expected. Row 2 shows the key off
    // state, in which W10 is the only other output at 1, as it should be.
    QTest::newRow("inverted key, UVS absent")
        << Bhumra3(inverted) << kKeysNoUvs
        << QStringList{"Result: test failed.", "Parameters: supply voltage 48 volt.", "<table>",
                       "Test result: test failed."}
        << 2 << "Output state (key off) | W2=1 | W4=0 | W6=0 | W8=0 | W10=1 | W12=0 | W14=0 | W17=0 | W18=0 | W19=0 | W22=0 | W24=0";
}

void TestBHUMRAAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(QStringList, section);
    QFETCH(int, row);
    QFETCH(QString, cells);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BHUMRA_autotester tester("BHUMRA3", "2001");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // Only the beginning is compared, because the logic test goes on with its remaining level sets
    // after the failing one.
    QCOMPARE(report.Section(test).mid(0, section.size()), section);
    const QList<ORVTable> tables = report.TablesOf(test);
    QVERIFY(!tables.isEmpty());
    QCOMPARE(Row(tables.at(0).value(row)), cells);
    // The position is looked up by name, as the statuses come in the order of the test list; 1
    // means failed.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.contains("red: Result: test failed."));
}

void TestBHUMRAAutotester::model39WithoutK8_data()
{
    QTest::addColumn<bool>("checkK8");
    QTest::newRow("K8 left out") << false;
    QTest::newRow("K8 checked") << true;
}

// The simulated K8 is wired as the tester expects, so the test passes with and without the option.
// The difference lies in the table: an unchecked K8 keeps its column but shows "W16 -" in place of
// a measured state.
void TestBHUMRAAutotester::model39WithoutK8()
{
    QFETCH(bool, checkK8);
    QVERIFY(StandSim_LoadScenario(Scenario("BHUMRA", "bhumra", 2039, "BHUMRA39",
                                           "\"powerW\": 4.0, \"keys\": \"K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; "
                                           "K4 5-8 01/00; K6 11-12 01/11; K7 13-14 01/11; K8 15-16 01/00\"")
                                      .constData())
            == 1);
    BHUMRA_autotester tester("BHUMRA39", "2039");
    Select(&tester, {kKeysUvs}, checkK8 ? QStringList{kK8} : QStringList{});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    const ORVTable table = report.TablesOf(kKeysUvs).value(0);
    QCOMPARE(Row(table.value(0)), QString("Key number | K1 | K2 | K3 | K4 | K6 | K7 | K8"));
    QCOMPARE(table.value(1).last(), checkK8 ? QString("W16=1") : QString("W16 -"));
    QCOMPARE(table.value(2).last(), checkK8 ? QString("W16=0") : QString("W16 -"));
    // The result cell reads Passed even for a key that was left out, so leaving out K8 cannot fail
    // the whole test.
    QCOMPARE(table.value(3).last(), QString("Passed"));
    // Index 3 is the key check with UVS, the fourth name in the test list.
    QCOMPARE(report.statuses.at(3), 0);
}

void TestBHUMRAAutotester::throughTheRegistry()
{
    // The row the program start fills with this family's creator.
    QVERIFY(RegisterAutotesterCreator("BHUMRA", &CreateAutotester<BHUMRA_autotester>, nullptr));
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BHUMRA39", "2039", ""));
    QVERIFY(qobject_cast<BHUMRA_autotester*>(tester.get()) != nullptr);
    // The K8 option belongs to model 39, so its presence proves that the model number reached the
    // tester and not just the family name.
    QCOMPARE(tester->GetOptionNames(), (QStringList{kRange, kK8}));
}

void TestBHUMRAAutotester::stoppedWhileMeasuring_data()
{
    QTest::addColumn<QString>("test");
    QTest::newRow("logic levels") << kLogic;
    QTest::newRow("keys") << kKeysUvs;
}

// Stops the run inside the named test and checks what is left behind: no verdict, no partial
// table, and the unit without supply.
void TestBHUMRAAutotester::stoppedWhileMeasuring()
{
    QFETCH(QString, test);
    QVERIFY(StandSim_LoadScenario(Bhumra3().constData()) == 1);
    BHUMRA_autotester tester("BHUMRA3", "2001");
    Select(&tester, {test}, {});
    const Report report = Run(&tester, 60000, test);
    QVERIFY(report.finished);
    // The test goes back to 2, neither passed nor failed, since a stopped measurement says nothing
    // about the unit.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 2);
    // The level set or supply voltage in progress emits no table, and no overall result follows.
    QVERIFY(report.tables.isEmpty());
    QVERIFY(report.Section(test).filter("Test result").isEmpty());
    // The unit's own supply (channel 2 for this unit type) is switched off.
    QCOMPARE(autotestfixture::SupplyPayloads().last(), QString("2201020000"));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBHUMRAAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bhumra_autotester.moc"
