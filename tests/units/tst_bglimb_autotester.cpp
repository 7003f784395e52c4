// The BGLIMB automatic tester: its test list, the parameter texts it sends and the values it keeps,
// whole runs on the simulated stand, one failing scenario per test, the quick logic level variant,
// the isolated keys dialog, a stop in the middle of a check or of one of its stand exchanges, and the
// registry row.
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bglimb/bglimb_autotester.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace unitrun;

namespace {

// These names are lookup keys as well as expected texts: Select() takes them to choose tests and
// options, and Section() and TablesOf() find a test's part of the report by them. They must equal
// the tester's own names to the letter, full stops included.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char k1W[] = "1wire interface input check";
const char kPs0[] = "PS0 logic levels detection check";
const char kAs[] = "AS current input check";
const char kPs1[] = "PS1 logic levels detection check";
const char kDu1[] = "DU1 key check";
const char kIsol[] = "DU1 isolated keys check";
const char kRange[] = "Input voltage range check.";
const char kSimple[] = "Simple logic level test.";

// Builds the scenario of a healthy unit drawing 4.5 W. Faults go in extra as further JSON members
// without a leading comma. The power value is already present, so a scenario with another one has
// to call Scenario() itself.
QByteArray Glimb(const QString& extra = QString())
{
    return Scenario("BGLIMB", "bglimb", 1022, "GLIMB1", "\"powerW\": 4.5" + (extra.isEmpty() ? "" : ", " + extra));
}

// What an operation without a stand hands over: the texts sent, and the values texts to answer.
QStringList sentTexts;
// Both lists are globals because the operation's hooks are plain functions with no state of their
// own. Each test that uses one fills or clears it before the call.
QStringList valuesTexts;
void RecordText(OperationORV&, const QString& text)
{
    sentTexts << text;
}
// Hands out one text per call in list order. With the list used up, answerText keeps what it had.
void AnswerValues(OperationORV& op)
{
    if (!valuesTexts.isEmpty())
        op.answerText = valuesTexts.takeFirst();
}

// A row of cells: the first, then the same cell count times.
QString Cells(const QString& first, const QString& cell, int count)
{
    // The label comes on top of the count: Cells("State", "Online", 2) gives "State | Online |
    // Online", three cells, joined in the form Rows() gives.
    QStringList cells{first};
    for (int i = 0; i < count; ++i)
        cells << cell;
    return cells.join(" | ");
}

// Builds a table's heading row with numbers from 1: Header("AS-", 2) would give "Input | AS-1 |
// AS-2".
QString Header(const QString& label, int count)
{
    QStringList cells{"Input"};
    for (int i = 1; i <= count; ++i)
        cells << label + QString::number(i);
    return cells.join(" | ");
}

// Answers the isolated keys dialog: keep the keys listed, set the count, then start or cancel.
void AnswerKeysDialog(const QStringList& keys, const QString& count, bool start)
{
    // Register this before Run(): the dialog opens in the middle of the run, long after this
    // function has returned. For that reason the lambda captures copies of the arguments, not
    // references.
    autotestfixture::OnModal<QDialog>([keys, count, start](QDialog* dialog) {
        // All four boxes are set, ticked or not, so the result doesn't depend on the state in
        // which the dialog opens them.
        for (const char* key : {"9", "10", "11", "12"})
            dialog->findChild<QCheckBox*>(QString("checkBoxKey") + key)->setChecked(keys.contains(key));
        // The count is passed as text so that a row can also enter something that isn't a number.
        dialog->findChild<QLineEdit*>("lineEditTestCount")->setText(count);
        // The click comes last, once the choices it confirms are in place.
        dialog->findChild<QPushButton*>(start ? "buttonStartTest" : "buttonCancelTest")->click();
    });
}

} // namespace

// Two kinds of test share this class. The text tests hang a bare operation with one hook on the
// tester and call a single method, without a stand. The others load a scenario, choose tests with
// Select(), let Run() carry out the whole sequence and compare the report it returns. Statuses are
// 0 for passed, 1 for failed and 2 for not run, placed in the order of GetTestNames().
class TestBGLIMBAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList();
    void parameterTexts_data();
    void parameterTexts();
    void valuesKept_data();
    void valuesKept();
    void passingRun();
    void rangeStepsAndSimpleLevels();
    void failingRuns_data();
    void failingRuns();
    void isolatedKeys_data();
    void isolatedKeys();
    void isolatedKeysDialogCancelledEndsTheRun();
    void isolatedKeysCancelledInAnExchange_data();
    void isolatedKeysCancelledInAnExchange();
    void stoppedWhileMeasuring();
    void throughTheRegistry();
};

// The order matters beyond display: other tests read a status by its position, 5 for the PS1 check
// and 7 for the isolated keys. A test inserted before them shifts those numbers.
void TestBGLIMBAutotester::testList()
{
    BGLIMB_autotester tester("BGLIMB1", "1022");
    QCOMPARE(tester.GetTestNames(), (QStringList{kPower, kCan, k1W, kPs0, kAs, kPs1, kDu1, kIsol}));
    QCOMPARE(tester.GetOptionNames(), (QStringList{kRange, kSimple}));
    for (int status : tester.GetTestStatuses())
        QCOMPARE(status, 2);
    QCOMPARE(tester.loadCode, 26);
    QCOMPARE(tester.nodeId, 0u);
}

// Set 0 carries the source level and load, and adds the thresholds just for the two logic groups,
// 1 and 3. Set 1 carries the input mask, the key mask for group 4, or nothing for 1-Wire. Set 2
// has a mask for PS1 and none for the keys. The two closing blanks are part of the text.
void TestBGLIMBAutotester::parameterTexts_data()
{
    QTest::addColumn<uint>("setNumber");
    QTest::addColumn<uint>("group");
    QTest::addColumn<QString>("text");
    // sourceLevel 10, loadCode 24, thresholds 45 and 25, inputMask 5, keyMask 4.
    QTest::newRow("supply set, AS") << 0u << 2u << "0 2 10 24  ";
    QTest::newRow("supply set, PS1 with thresholds") << 0u << 3u << "0 3 10 24 45 25  ";
    QTest::newRow("supply set, PS0 with thresholds") << 0u << 1u << "0 1 10 24 45 25  ";
    QTest::newRow("contact set, 1-Wire") << 1u << 0u << "1 0  ";
    QTest::newRow("contact set, AS") << 1u << 2u << "1 2 5  ";
    QTest::newRow("contact set, keys") << 1u << 4u << "1 4 4  ";
    QTest::newRow("set 2, PS1") << 2u << 3u << "2 3 5  ";
    QTest::newRow("set 2, keys") << 2u << 4u << "2 4  ";
    QTest::newRow("group 5 sends nothing") << 0u << 5u << "";
}

void TestBGLIMBAutotester::parameterTexts()
{
    QFETCH(uint, setNumber);
    QFETCH(uint, group);
    QFETCH(QString, text);
    OperationORV operation;
    operation.SetParametersFunc = &RecordText;
    sentTexts.clear();
    BGLIMB_autotester tester("BGLIMB1", "1022");
    tester.operation = &operation;
    // The values differ from one another, so a field in the wrong place changes the text and can't
    // pass unnoticed.
    tester.sourceLevel = 10;
    tester.loadCode = 24;
    tester.logicHighLevel = 45;
    tester.logicLowLevel = 25;
    tester.inputMask = 5;
    tester.keyMask = 4;
    tester.SetTestParameters(setNumber, group);
    // The operation is a local object, so the tester lets go of it before its destructor runs.
    tester.operation = nullptr;
    // An empty expectation means that the hook was not called at all; a call with an empty string
    // would leave one entry and fail.
    QCOMPARE(sentTexts, text.isEmpty() ? QStringList{} : QStringList{text});
}

// The expected text is a compact dump: U voltage, W wire voltages, O wires online, S input states,
// A currents, K key closed, F short circuit flags. Fields of the values text count from 0, the
// group being field 0 and the voltage field 2.
void TestBGLIMBAutotester::valuesKept_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("kept");

    // Fields 3 to 10 are the voltages and 11 to 18 the sensors. ERR in field 12 puts the second
    // line offline, and the surplus 9.9 at the end is ignored.
    QTest::newRow("1-Wire: 8 voltages, then ERR for line 2")
        << "0 0.010 47.0 5.0 4.7 5.0 5.0 5.0 5.0 5.0 5.1 25.0 ERR 25.0 25.0 25.0 25.0 25.0 25.0 9.9 "
        << "U47 W5 4.7 5 5 5 5 5 5.1 O10111111";
    // All 16 bits are set in the text, but PS0 has 8 inputs, so the upper half of the states stays
    // 0.
    QTest::newRow("PS0 states: 8 bits of field 3") << "1 0.1 9.0 65535 " << "U9 S1111111100000000";
    // 32769 is 32768 + 1, the inputs 16 and 1; input 1 is written first.
    QTest::newRow("PS1 states: 16 bits") << "3 0.1 40.0 32769 " << "U40 S1000000000000001";
    QTest::newRow("AS currents") << "2 0.1 10.0 9.5 10.5 " << "U10 A9.5 10.5";
    // Closed means a voltage strictly below 10 and a text that reaches field 4: 9.9 is closed and
    // 10.0 open. The row that ends early has 2.0 V and still counts as open. The flags come from
    // field 5.
    QTest::newRow("keys: closed below 10 V whatever field 4 holds") << "4 0.8 9.9 x 0.8 3 " << "U9.9 K1 F3";
    QTest::newRow("keys: open at 10 V") << "4 0.8 10.0 1 0.8 0 " << "U10 K0 F0";
    QTest::newRow("keys: text ends before field 4") << "4 0.8 2.0 1 " << "U2 K0 F0";
    QTest::newRow("last field without its blank") << "0 0.1 47.0 5.0" << "U47 W0 0 0 0 0 0 0 0 O00000000";
    // With no blank in the text there is no complete field, so the values keep their initial
    // zeros.
    QTest::newRow("failed read: the selector alone") << "V0" << "U0 W0 0 0 0 0 0 0 0 O00000000";
}

void TestBGLIMBAutotester::valuesKept()
{
    QFETCH(QString, values);
    QFETCH(QString, kept);
    OperationORV operation;
    operation.GetTestValuesFunc = &AnswerValues;
    valuesTexts = QStringList{values};
    BGLIMB_autotester tester("BGLIMB1", "1022");
    tester.operation = &operation;
    // One call reads one text: it fetches through the hook and splits the answer into the tester's
    // fields, which are then read directly.
    tester.ReadTestValues();
    tester.operation = nullptr;
    // The values this text reaches, in a compact form.
    auto bits = [](const bool* flags, int count) {
        // Writes the flags with index 0 first, so input 1 is the leftmost digit, the reverse of
        // the usual way to write a binary number.
        QString text;
        for (int i = 0; i < count; ++i)
            text += flags[i] ? '1' : '0';
        return text;
    };
    // QString::number drops needless zeros: 47.0 in the text becomes "47" in the dump, and 4.7
    // stays "4.7".
    QStringList actual{"U" + QString::number(tester.keyVoltage)};
    // The expectation itself chooses what is dumped: a row without " W" doesn't look at the wires
    // at all. To check a further kind of value, add its letter to the row.
    if (kept.contains(" W")) {
        QStringList volts;
        for (double v : tester.wireVoltage)
            volts << QString::number(v);
        actual << "W" + volts.join(' ') << "O" + bits(tester.wireOnline, 8);
    }
    if (kept.contains(" S"))
        actual << "S" + bits(tester.inputState, 16);
    if (kept.contains(" A"))
        actual << "A" + QString::number(tester.asCurrent[0]) + " " + QString::number(tester.asCurrent[1]);
    if (kept.contains(" K"))
        actual << "K" + QString::number(tester.keyClosed) << "F" + QString::number(tester.shortCircuitFlags);
    QCOMPARE(actual.join(' '), kept);
}

void TestBGLIMBAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Glimb().constData()) == 1);
    BGLIMB_autotester tester("BGLIMB1", "1022");
    // An empty test list selects all the tests, and with no options the run stays at 48 V and uses
    // the full level sequence.
    Select(&tester, {}, {});
    // Needed because the isolated keys check is part of the full run and asks for its keys in a
    // dialog. Keys 10 and 11 are left out and must have no column in its table.
    AnswerKeysDialog({"9", "12"}, "2", true);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(tester.RunCompleted());

    QCOMPARE(Rows(report.TablesOf(kCan).value(0)),
             (QStringList{"Input voltage | Expected name | Actual name | Firmware version | Result",
                          "48 volt | BGLIMB1 | BGLIMB1 | 1.20 | DeviceName match"}));
    QCOMPARE(Rows(report.TablesOf(k1W).value(0)),
             (QStringList{Header("1W-", 8), Cells("Voltage", "5.0", 8), Cells("State", "Online", 8),
                          Cells("Result", "Passed", 8)}));
    QCOMPARE(report.Section(kPs0),
             (QStringList{"Test for logic levels of 2 and 5 volt", "Result: test passed.",
                          "Parameters: supply voltage 48 volt.", "<table>", "Test result: test passed."}));
    // The levels go up and back down to show hysteresis. With thresholds of 2 and 5 V, 3 V lies
    // between them: it reads 0 on the way up, since 5 V was not yet passed, and 1 after 10 V,
    // since the input has not yet fallen below 2 V.
    QCOMPARE(Rows(report.TablesOf(kPs0).value(0)),
             (QStringList{Header("PS1-", 8), Cells("3 V.", "0", 8), Cells("10 V.", "1", 8), Cells("3 V.", "1", 8),
                          Cells("1 V.", "0", 8), Cells("Result", "Passed", 8)}));
    // 10 V across the 1000 ohm load and the input's own 200 ohms.
    QCOMPARE(Rows(report.TablesOf(kAs).value(0)),
             (QStringList{"Input | AS-1 | AS-2", "Currents fed | 10.0 mA | 10.0 mA", "Measured currents | 8.3 mA | 8.3 mA",
                          "Result | Passed | Passed"}));
    QCOMPARE(report.Section(kPs1).value(0), QString("Test for logic levels of 25 and 45 volt"));
    // Row 0 is the heading, so row 1 is the first level: 40 V lies between 25 and 45 and still
    // reads 0 on the way up.
    QCOMPARE(Rows(report.TablesOf(kPs1).value(0)).value(1), Cells("40 V.", "0", 16));
    QCOMPARE(Rows(report.TablesOf(kDu1).value(0)),
             (QStringList{Header("DU1-", 12), Cells("Key off", "0", 12), Cells("Key on", "1", 12),
                          Cells("Result", "Passed", 12)}));
    // The number in brackets is how many repetitions gave that state, here both of the 2 asked for
    // in the dialog.
    QCOMPARE(Rows(report.TablesOf(kIsol).value(0)),
             (QStringList{"Input | DU1-9 | DU1-12", "Key off | 0 (2) | 0 (2)", "Key on | 1 (2) | 1 (2)",
                          "Result | Passed | Passed"}));
    // A verdict can be right while a status line still shows red, so the status output is checked
    // on its own.
    QVERIFY(report.status.filter("red: ").isEmpty());
    QCOMPARE(report.progress.last(), 100);
}

void TestBGLIMBAutotester::rangeStepsAndSimpleLevels()
{
    QVERIFY(StandSim_LoadScenario(Glimb().constData()) == 1);
    BGLIMB_autotester tester("BGLIMB1", "1022");
    // The range option repeats each chosen test at 46, 51 and finally 48 V; the simple option
    // shortens the logic level sequence. AS shows the repetition, PS0 both effects.
    Select(&tester, {kAs, kPs0}, {kRange, kSimple});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QStringList steps;
    for (const char* volts : {"46", "51", "48"})
        steps << "Result: test passed." << QString("Parameters: supply voltage %1 volt.").arg(volts) << "<table>";
    // Each step adds a result, a parameter line and a table, nine lines in all, and a single
    // closing verdict covers the three steps.
    QCOMPARE(report.Section(kAs), steps + QStringList{"Test result: test passed."});
    const QList<ORVTable> levels = report.TablesOf(kPs0);
    QCOMPARE(levels.size(), 3);
    // The quick variant: only the levels above and below the thresholds.
    QCOMPARE(Rows(levels.at(0)), (QStringList{Header("PS1-", 8), Cells("10 V.", "1", 8), Cells("1 V.", "0", 8),
                                              Cells("Result", "Passed", 8)}));
    // One line for each of the two selected tests.
    QCOMPARE(report.status.count("green: Test at supply voltage of 51 volt."), 2);
}

void TestBGLIMBAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    // Row of the first table that shows the fault, and its cells.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cells");

    // Calls Scenario() directly, since Glimb() already holds a power value. 12 W against the limit
    // of 10 W gives 120%.
    QTest::newRow("too much power") << Scenario("BGLIMB", "bglimb", 1022, "GLIMB1", "\"powerW\": 12.0") << kPower << 1
                                    << "Power consumption | 10 Watt | 12 Watt | 120% | Failed";
    QTest::newRow("1-Wire line without sensor") << Glimb("\"offlineWires\": [2]") << k1W << 2
                                                << "State | Online | Offline | Online | Online | Online | Online | Online | Online";
    // Row 5 is the result row of a logic table: the heading, four levels, then the result. The key
    // and AS tables have two rows between, so theirs is row 3.
    QTest::newRow("dead PS0 input") << Glimb("\"deadPs0\": [3]") << kPs0 << 5
                                    << "Result | Passed | Passed | Failed | Passed | Passed | Passed | Passed | Passed";
    QTest::newRow("dead AS input") << Glimb("\"deadAs\": [2]") << kAs << 3 << "Result | Passed | Failed";
    QTest::newRow("dead PS1 input") << Glimb("\"deadPs1\": [16]") << kPs1 << 5
                                    << Cells("Result", "Passed", 15) + " | Failed";
    QTest::newRow("dead key") << Glimb("\"deadKeys\": [5]") << kDu1 << 3
                              << "Result | Passed | Passed | Passed | Passed | Failed | Passed | Passed | Passed | Passed | "
                                 "Passed | Passed | Passed";
    // With keys 9 to 12 ticked, key 10 is the second column.
    QTest::newRow("dead isolated key") << Glimb("\"deadKeys\": [10]") << kIsol << 3
                                       << "Result | Passed | Failed | Passed | Passed";
}

void TestBGLIMBAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(int, row);
    QFETCH(QString, cells);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BGLIMB_autotester tester("BGLIMB1", "1022");
    Select(&tester, {test}, {});
    // Just this check opens a dialog, so the other rows leave no answer prepared.
    if (test == kIsol)
        AnswerKeysDialog({"9", "10", "11", "12"}, "1", true);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // value() gives an empty table or row where at() would assert, so a missing table fails as an
    // ordinary comparison.
    QCOMPARE(Row(report.TablesOf(test).value(0).value(row)), cells);
    // The status is found by name, which keeps this test independent of the order of the list.
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.contains("red: Result: test failed."));
}

void TestBGLIMBAutotester::isolatedKeys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("section");

    // One ticked key gives a table with a single column, and the brackets repeat the count of 2.
    QTest::newRow("key 11 twice") << QStringList{"11"} << "2" << 0
                                  << QStringList{"Input | DU1-11", "Key off | 0 (2)", "Key on | 1 (2)", "Result | Passed"}
                                  << QStringList{"Result: test passed."};
    // Nothing to switch: the check says so and fails instead of passing on no reading.
    const QStringList nothing{"No key was checked: choose a key and a count above 0."};
    QTest::newRow("no key chosen") << QStringList{} << "30" << 1 << QStringList{} << nothing;
    QTest::newRow("count 0") << QStringList{"9"} << "0" << 1 << QStringList{} << nothing;
    QTest::newRow("count not a number") << QStringList{"9"} << "x" << 1 << QStringList{} << nothing;
}

void TestBGLIMBAutotester::isolatedKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, count);
    QFETCH(int, status);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, section);
    QVERIFY(StandSim_LoadScenario(Glimb().constData()) == 1);
    BGLIMB_autotester tester("BGLIMB1", "1022");
    Select(&tester, {kIsol}, {});
    AnswerKeysDialog(keys, count, true);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses.at(7), status);
    // With no table in the report, value(0) is an empty one and its rows compare equal to the
    // empty list: this also proves that the failing rows print no table.
    QCOMPARE(Rows(report.TablesOf(kIsol).value(0)), rows);
    // Only the first lines are compared, as many as the row lists, so later lines of the section
    // are left open.
    QCOMPARE(report.Section(kIsol).mid(0, section.size()), section);
}

void TestBGLIMBAutotester::isolatedKeysDialogCancelledEndsTheRun()
{
    QVERIFY(StandSim_LoadScenario(Glimb().constData()) == 1);
    BGLIMB_autotester tester("BGLIMB1", "1022");
    Select(&tester, {kIsol, kPower}, {});
    // The power test comes first; then the dialog is refused.
    AnswerKeysDialog({"9"}, "2", false);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The power check was finished before the refusal and keeps its pass. The refused check stays
    // at 2, unlike a dialog started with count 0, which gives 1.
    QCOMPARE(report.statuses.at(0), 0);
    QCOMPARE(report.statuses.at(7), 2);
    QVERIFY(report.TablesOf(kIsol).isEmpty());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// Waits 1 and 2 belong to the supply; repetition r then has wait 2r + 1 before its key-off reading
// and 2r + 2 before its key-on reading. With count 2, wait 6 is therefore the very last reading.
// With count 3, wait 4 is the key-on reading of the first repetition, with two more still to come.
void TestBGLIMBAutotester::isolatedKeysCancelledInAnExchange_data()
{
    QTest::addColumn<QString>("count");
    // The check's wait after which the slow exchange comes: the supply step's settle wait, the supply
    // set's, then each repetition's before its key-off reading and before its key-on reading.
    QTest::addColumn<int>("wait");

    // A cancel in the last reading of a repetition meets no further wait: only the repetitions'
    // own look at the cancel stands between it and a table.
    QTest::newRow("key-on reading of the last repetition") << "2" << 6;
    QTest::newRow("key-on reading that ends the repetitions early") << "3" << 4;
    QTest::newRow("key-off reading") << "2" << 3;
}

// The technician cancels while a reading of the isolated keys check is on its way from the stand:
// after the cancel the check adds no table, no verdict and no status line, its status stays "not run",
// and the supply is off.
void TestBGLIMBAutotester::isolatedKeysCancelledInAnExchange()
{
    QFETCH(QString, count);
    QFETCH(int, wait);
    QVERIFY(StandSim_LoadScenario(Glimb().constData()) == 1);
    BGLIMB_autotester tester("BGLIMB1", "1022");
    Select(&tester, {kIsol}, {});
    AnswerKeysDialog({"11"}, count, true);
    // 30 s of the stand's clock: long enough that the stop surely comes while the answer is awaited.
    const Report report = Run(&tester, 60000, StopAt{kIsol, wait, 30000});
    QVERIFY(report.finished);
    QVERIFY(report.stopped);
    // Proves that the stop really fell inside an exchange. Without this check a stop during a wait
    // would let the test pass without covering the case.
    QVERIFY(report.stoppedInExchange);
    QCOMPARE(tester.RunOutcome(), GenericAutotester::Outcome::Cancelled);

    // Nothing after the stop but the run's own no verdict.
    const QStringList afterStop = report.lines.mid(report.linesAtStop);
    QCOMPARE(afterStop, QStringList{"Overall test result: no verdict."});
    QVERIFY(report.TablesOf(kIsol).isEmpty());
    // Not const, because the run's own closing line is taken off first; what remains must hold no
    // verdict of the check.
    QStringList statusAfterStop = report.status.mid(report.statusAtStop);
    QCOMPARE(statusAfterStop.takeLast(), QString("red: Overall test result: no verdict."));
    for (const QString& line : statusAfterStop)
        QVERIFY2(!IsVerdictLine(line), qPrintable(line));
    QCOMPARE(report.statuses.at(7), 2);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// Given a bare test name, Run() needs no wait number or slow exchange for its stop. The
// interrupted check must leave status 2, no table and no test result, and the supply must be
// switched off as after a complete run.
void TestBGLIMBAutotester::stoppedWhileMeasuring()
{
    QVERIFY(StandSim_LoadScenario(Glimb().constData()) == 1);
    BGLIMB_autotester tester("BGLIMB1", "1022");
    Select(&tester, {kPs1}, {});
    const Report report = Run(&tester, 60000, kPs1);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses.at(5), 2);
    QVERIFY(report.tables.isEmpty());
    QVERIFY(report.Section(kPs1).filter("Test result").isEmpty());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// The unit is registered as "GLIMB" and asked for as "GLIMB1", and the tester created carries the
// device type "BGLIMB1". The cast proves that this class was built; the unique_ptr owns the new
// tester and deletes it.
void TestBGLIMBAutotester::throughTheRegistry()
{
    QVERIFY(RegisterAutotesterCreator("GLIMB", &CreateAutotester<BGLIMB_autotester>, nullptr));
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("GLIMB1", "1022", ""));
    QVERIFY(qobject_cast<BGLIMB_autotester*>(tester.get()) != nullptr);
    QCOMPARE(tester->deviceType, QString("BGLIMB1"));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGLIMBAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bglimb_autotester.moc"
