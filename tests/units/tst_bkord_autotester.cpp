// The automatic testers of the supply units (BKORD, BDREVK) and of BLUSK: their test lists by model,
// whole runs on the built-in bench that pass, and one failing unit per test with the report's lines
// and cells.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/debuglines.h"
#include "tests/support/withoutwindows.h"
#include "units/bdrevk/bdrevk_autotester.h"
#include "units/bkord/bkord_autotester.h"
#include "units/blusk/blusk_autotester.h"
#include "units/unitpackages.h"

#include <QRegularExpression>

using namespace unitrun;

namespace {

// Names exactly as the testers list them. They serve to compare the lists, to select a test, to
// find its report section and to recognise its mark among the debug lines, so a name changed in a
// tester must change here to the letter. The last one names an option, not a test.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kCan2[] = "CAN2 interface test.";
const char kNoLoad[] = "Test output voltage with no load.";
const char kUnderLoad[] = "Test output voltage under load.";
const char kSwitch[] = "Test switch.";
const char kRange[] = "Input voltage range check.";

// M4's supply relay words of the load codes: 0 no load, 6 14.2 ohms, 7 16.6, 9 25, 13 100, 26 1200.
const QMap<int, QString> kLoadWords{{0, "0000"}, {6, "033f"}, {7, "023f"}, {9, "340d"}, {13, "a060"}, {26, "8002"}};

// The supply relay word M4 held at each request that begins with prefix (an output reading is M1's
// ADC channel 5, "4:0605"; a supply current reading "3:26"), from the trace of the frames the stand
// received.
QStringList LoadWordsAt(const QString& prefix)
{
    // A supply relay line is this prefix followed by the word itself: "6:130102033f" leaves
    // "033f", the word of load code 6.
    const QString supplyWord = "6:130102";
    QString word = "0000";
    QStringList words;
    // The trace is read in the order of the frames, so a reading gets the last word set before it.
    // A reading ahead of any setting gets "0000".
    for (const QString& line : testsupport::TraceLines()) {
        if (line.startsWith(supplyWord))
            word = line.mid(supplyWord.size());
        else if (line.startsWith(prefix))
            words << word;
    }
    return words;
}

// The volts of each "Set voltage N" debug line between the mark "# <test>" and the next mark.
QList<int> VoltsSetIn(const QStringList& lines, const QString& test)
{
    // Anchored at both ends, so a longer line that merely contains the phrase is not counted.
    static const QRegularExpression setVoltage(QStringLiteral("^Set voltage (\\d+)$"));
    QList<int> volts;
    bool inside = false;
    for (const QString& line : lines) {
        // Any mark line decides anew: the wanted name opens the section and another name closes
        // it. Settings made before the first mark belong to no test.
        if (line.startsWith("# "))
            inside = line == "# " + test;
        const QRegularExpressionMatch match = setVoltage.match(line);
        if (inside && match.hasMatch())
            volts << match.captured(1).toInt();
    }
    return volts;
}

} // namespace

// Runs the automatic testers against the simulated stand. The usual path is to load a scenario
// that describes the unit, create the tester by unit name, choose tests and options with Select(),
// let Run() carry it through, and read the returned report. Some tests look past the report at the
// trace of frames or the debug lines, because a correct table alone does not show which load or
// how many voltage settings produced it. Status 0 in a report means a passed test and 1 a failed
// one.
class TestSupplyUnitTesters : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    // Done once, before any test asks CreateUnitAutotester() for a tester by its unit name.
    void initTestCase() { RegisterUnitPackages(); }

    void testLists_data();
    void testLists();
    void bluskModel7HasNoTester();
    void passOnTheBench_data();
    void passOnTheBench();
    void failingUnits_data();
    void failingUnits();
    void rangeOptionAddsSteps_data();
    void rangeOptionAddsSteps();
    void switchTestWithTheTechnician_data();
    void switchTestWithTheTechnician();
    void outputReadAtTheLoadUnderTest_data();
    void outputReadAtTheLoadUnderTest();
    void eachStepSetsTheSupplyOnce_data();
    void eachStepSetsTheSupplyOnce();
};

// The order within a list counts, since the lists are compared as a whole. The last column tells
// whether the tester identifies the unit; among these rows only BKORD11, the one with the CAN
// test, does.
void TestSupplyUnitTesters::testLists_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("tests");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("identified");
    QTest::newRow("BKORD3") << "BKORD3" << QStringList{kPower, kNoLoad, kUnderLoad} << QStringList{kRange} << false;
    QTest::newRow("BKORD11 lists the CAN test second") << "BKORD11" << QStringList{kPower, kCan, kNoLoad, kUnderLoad}
                                                       << QStringList{kRange} << true;
    QTest::newRow("BKORD51") << "BKORD51" << QStringList{kPower, kNoLoad, kUnderLoad} << QStringList{kRange} << false;
    QTest::newRow("BDREVK1 has the switch") << "BDREVK1" << QStringList{kSwitch, kNoLoad, kUnderLoad}
                                            << QStringList{kRange} << false;
    // The part after the dash must not influence which model is found: the lists equal those of
    // plain BDREVK1.
    QTest::newRow("BDREVK1 with a serial suffix") << "BDREVK1-07" << QStringList{kSwitch, kNoLoad, kUnderLoad}
                                                  << QStringList{kRange} << false;
    QTest::newRow("BDREVK12 has none") << "BDREVK12" << QStringList{kNoLoad, kUnderLoad} << QStringList{kRange} << false;
    QTest::newRow("BLUSK1") << "BLUSK1" << QStringList{kPower, kCan2} << QStringList{} << false;
}

void TestSupplyUnitTesters::testLists()
{
    QFETCH(QString, unit);
    QFETCH(QStringList, tests);
    QFETCH(QStringList, options);
    QFETCH(bool, identified);
    // The created tester belongs to the caller; the smart pointer also frees it when a check fails
    // and leaves the function early.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, "1", "0"));
    QVERIFY(tester != nullptr);
    QCOMPARE(tester->GetTestNames(), tests);
    QCOMPARE(tester->GetOptionNames(), options);
    // The field has the opposite sense of the column, hence the negation.
    QCOMPARE(tester->skipIdentification, !identified);
}

// A null result is the expected answer for this model, although its manual window exists. Callers
// have to check the pointer before use.
void TestSupplyUnitTesters::bluskModel7HasNoTester()
{
    QVERIFY(CreateUnitAutotester("BLUSK7", "1", "0") == nullptr);
}

// Rows are the cells of a table joined with " | ", heading first. For BLUSK1 the last table is
// that of the power test, because its CAN2 test adds none. The margin is actual over maximum: 3 of
// 30 watts is 10%.
void TestSupplyUnitTesters::passOnTheBench_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("rows"); // of the last table
    QTest::newRow("BKORD1") << "BKORD1" << "1014"
                            << QStringList{"Input voltages | Output voltages | Result", "50 volt | 48 | Passed"};
    QTest::newRow("BDREVK2") << "BDREVK2" << "1015"
                             << QStringList{"Input voltages | Output voltages | Result", "48 volt | 48 | Passed"};
    QTest::newRow("BLUSK1") << "BLUSK1" << "1016"
                            << QStringList{"Parameter | Maximum value | Actual value | Margin usage | Result",
                                           "Power consumption | 30 Watt | 3 Watt | 10% | Passed",
                                           "Current consumption | 600 mA | 60 mA | 10% | Passed"};
}

void TestSupplyUnitTesters::passOnTheBench()
{
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QStringList, rows);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, serial, "0"));
    // Empty lists select every test and no option.
    Select(tester.get(), {}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    // A separate check from the finished flag of the report: the tester itself must also regard
    // the run as complete.
    QVERIFY(tester->RunCompleted());
    for (int status : report.statuses)
        QCOMPARE(status, 0);
    QCOMPARE(Rows(report.tables.last()), rows);
    QVERIFY(testsupport::SupplyIsOff());
}

void TestSupplyUnitTesters::failingUnits_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QString>("row"); // row 1 of the test's first table
    QTest::newRow("BKORD output too high without load")
        << Scenario("BKORD", "bkord", 3014, "BKORD3", "\"powerW\": 20.0, \"outputVolts\": 51.1") << "BKORD3" << kNoLoad
        << QStringList{"Result: test failed.", "Parameters: supply voltage 50 volt.", "<table>"} << "50 volt | 52 | Failed";
    QTest::newRow("BKORD output sags under load")
        << Scenario("BKORD", "bkord", 3014, "BKORD3", "\"powerW\": 20.0, \"loadedVolts\": 44.9") << "BKORD3"
        << kUnderLoad << QStringList{"Result: test failed.", "Parameters: supply voltage 50 volt.", "<table>"}
        << "50 volt | 45 | Failed";
    // 200.1 of the allowed 180 watts is 111%. This test works at 90 V, not at the 50 V of the
    // output tests.
    QTest::newRow("BKORD draws too much at 90 V")
        << Scenario("BKORD", "bkord", 3014, "BKORD3", "\"powerW\": 200.0") << "BKORD3" << kPower
        << QStringList{"Result: test failed.", "Parameters: supply voltage 90 volt.", "<table>"}
        << "Power consumption | 180 Watt | 200.1 Watt | 111% | Failed";
    QTest::newRow("BDREVK no-load output above 53")
        << Scenario("BDREVK", "bdrevk", 3015, "BDREVK2", "\"outputVolts\": 53.1") << "BDREVK2" << kNoLoad
        << QStringList{"Result: test failed.", "Parameters: supply voltage 48 volt.", "<table>"} << "48 volt | 54 | Failed";
    QTest::newRow("BDREVK under load above 51")
        << Scenario("BDREVK", "bdrevk", 3015, "BDREVK2", "\"loadedVolts\": 51.1") << "BDREVK2" << kUnderLoad
        << QStringList{"Result: test failed.", "Parameters: supply voltage 48 volt.", "<table>"} << "48 volt | 52 | Failed";
    // The CAN2 test writes no table, so the section ends with the parameters, and the empty row
    // text skips the cell check.
    QTest::newRow("BLUSK CAN2 dead")
        << Scenario("BLUSK", "blusk", 3016, "BLUSK1", "\"can2\": false") << "BLUSK1" << kCan2
        << QStringList{"Result: test failed.", "Parameters: supply voltage 48 volt."} << "";
    QTest::newRow("BLUSK draws too much")
        << Scenario("BLUSK", "blusk", 3016, "BLUSK1", "\"powerW\": 40.0") << "BLUSK1" << kPower
        << QStringList{"Result: test failed.", "Parameters: supply voltage 51 volt.", "<table>"}
        << "Power consumption | 30 Watt | 40 Watt | 133% | Failed";
}

void TestSupplyUnitTesters::failingUnits()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, unit);
    QFETCH(QString, test);
    QFETCH(QStringList, section);
    QFETCH(QString, row);
    // The scenario has to be in place before the run starts; 1 is the result for one that was
    // accepted.
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, "3000", "0"));
    Select(tester.get(), {test}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    // Only the first lines of the section are compared, as many as the row gives, so further lines
    // may follow them.
    QCOMPARE(report.Section(test).mid(0, section.size()), section);
    if (!row.isEmpty())
        QCOMPARE(Row(report.TablesOf(test).value(0).value(1)), row);
    // The statuses are ordered like the tester's full list, not like the selection, so the index
    // is looked up by name.
    QCOMPARE(report.statuses.at(tester->GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.contains("red: Result: test failed."));
    // A failed test must leave the supply off just as a passed one does.
    QVERIFY(testsupport::SupplyIsOff());
}

// The option puts the lowest and the highest input in front of the normal one, so the normal input
// is measured last. The inputs are listed in that order.
void TestSupplyUnitTesters::rangeOptionAddsSteps_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("inputs");
    QTest::newRow("BDREVK2: 35, 155 and 48 V") << "BDREVK2" << "1015" << QStringList{"35 volt", "155 volt", "48 volt"};
    QTest::newRow("BKORD1: 35, 90 and 50 V") << "BKORD1" << "1014" << QStringList{"35 volt", "90 volt", "50 volt"};
}

void TestSupplyUnitTesters::rangeOptionAddsSteps()
{
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QStringList, inputs);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, serial, "0"));
    Select(tester.get(), {kNoLoad}, {kRange});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    const ORVTable table = report.TablesOf(kNoLoad).value(0);
    // One more than the inputs because row 0 is the heading; for the same reason the loop reads
    // row i + 1.
    QCOMPARE(table.size(), inputs.size() + 1);
    for (int i = 0; i < inputs.size(); ++i) {
        QCOMPARE(table.at(i + 1).value(0), inputs[i]);
        QCOMPARE(table.at(i + 1).value(2), QStringLiteral("Passed"));
    }
}

// The switch table shows 48.2 V as 48, while the output tables round the same volts up to 49.
void TestSupplyUnitTesters::switchTestWithTheTechnician_data()
{
    QTest::addColumn<QString>("outputVolts");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("status");
    // The simulated unit has no switch: its output stays on, so the "Off" row fails.
    QTest::newRow("output always on") << "48.2" << QStringList{"Off | 48 V. | Failed", "On | 48 V. | Passed"} << 1;
}

void TestSupplyUnitTesters::switchTestWithTheTechnician()
{
    QFETCH(QString, outputVolts);
    QFETCH(QStringList, rows);
    QFETCH(int, status);
    // The output volts are pasted into the scenario as text, so the column is a string and not a
    // number.
    QVERIFY(StandSim_LoadScenario(Scenario("BDREVK", "bdrevk", 3015, "BDREVK1", "\"outputVolts\": " + outputVolts)
                                      .constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BDREVK1", "3015", "0"));
    Select(tester.get(), {kSwitch}, {});
    // The technician confirms both requests ("off", then "on").
    QStringList asked;
    // The handler refers to itself in order to wait for the second box, which is why it is a named
    // std::function captured by reference. It and the list of texts must outlive Run().
    std::function<void(QMessageBox*)> confirm = [&asked, &confirm](QMessageBox* box) {
        asked << box->text();
        box->button(QMessageBox::Ok)->click();
        // Stops waiting after two boxes, so no handler is left over for a later test.
        if (asked.size() < 2)
            autotestfixture::OnModal<QMessageBox>(confirm, 50);
    };
    // Has to be set up before Run(), because the box is modal and the run does not go on until
    // somebody answers it.
    autotestfixture::OnModal<QMessageBox>(confirm);
    const Report report = Run(tester.get());
    // Compares number, order and wording of the requests. The wording is that of the tester and
    // must match to the letter.
    QCOMPARE(asked, (QStringList{"Turn power swich off, please.", "Turn power swich on, please."}));
    QVERIFY(report.finished);
    const ORVTable table = report.TablesOf(kSwitch).value(0);
    // The heading row is skipped.
    QCOMPARE(Rows(table).mid(1), rows);
    // One failed row is enough to fail the test, even though the "On" row passed.
    QCOMPARE(report.statuses.at(0), status);
}

// Pairs each unit with the load code that its under-load test has to use, then doubles every pair,
// with and without the range check, which makes ten rows. The code is a key of kLoadWords, so a
// new one needs an entry there too.
void TestSupplyUnitTesters::outputReadAtTheLoadUnderTest_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("range");
    QTest::addColumn<int>("load");
    const QString powered = "\"powerW\": 20.0";
    const struct {
        const char* type;
        const char* family;
        const char* unit;
        int load;
    } units[] = {
        {"BKORD", "bkord", "BKORD3", 7},
        {"BKORD", "bkord", "BKORD51", 9},
        {"BKORD", "bkord", "BKORD52", 13},
        {"BKORD", "bkord", "BKORD11", 7},
        {"BDREVK", "bdrevk", "BDREVK2", 6},
    };
    // The scenario names the exact model as well as the family, because models of one family
    // differ in their load: BKORD3 uses code 7, BKORD51 code 9 and BKORD52 code 13.
    for (const auto& entry : units) {
        for (bool range : {true, false}) {
            QTest::addRow("%s %s", entry.unit, range ? "with the range check" : "without it")
                << Scenario(entry.type, entry.family, 3014, entry.unit, powered) << QString(entry.unit) << range
                << entry.load;
        }
    }
}

void TestSupplyUnitTesters::outputReadAtTheLoadUnderTest()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, unit);
    QFETCH(bool, range);
    QFETCH(int, load);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, "3014", "0"));
    // Every test of the list, so that the output tests follow whatever the earlier ones left.
    Select(tester.get(), {}, range ? QStringList{kRange} : QStringList{});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);

    // The no-load test's steps, then the under-load test's.
    const int steps = range ? 3 : 1;
    const QString loaded = kLoadWords.value(load);
    // For load code 7 with the range check the list is three times "0000" followed by three times
    // "023f".
    QStringList expected;
    for (int i = 0; i < steps; ++i)
        expected << kLoadWords.value(0);
    for (int i = 0; i < steps; ++i)
        expected << loaded;
    // Comparing the whole list also fixes the number of readings: one per step, so a repeated or
    // an early reading fails even if its volts look right.
    QCOMPARE(LoadWordsAt("4:0605"), expected);
    // BKORD's power test reads the supply (for the power and for the current) under the same load.
    const QStringList powerReadings = unit.startsWith("BKORD") ? QStringList{loaded, loaded} : QStringList{};
    QCOMPARE(LoadWordsAt("3:26"), powerReadings);

    // What the tables show: the no-load output (48.2 V) and the output at the load under test (47.6 V);
    // at any other load the simulated unit reads otherwise (49 at the lightest load, code 26).
    const QList<QPair<QString, QString>> tests{{kNoLoad, "49"}, {kUnderLoad, "48"}};
    for (const auto& test : tests) {
        const ORVTable table = report.TablesOf(test.first).value(0);
        // The steps plus the heading row, which the loop below passes over by starting at 1.
        QCOMPARE(table.size(), steps + 1);
        for (int row = 1; row < table.size(); ++row)
            QCOMPARE(table.at(row).value(1), test.second);
    }
    for (int status : report.statuses)
        QCOMPARE(status, 0);
    QVERIFY(testsupport::SupplyIsOff());
}

// Expected volts, checked against the debug lines because a repeated setting would not show in the
// report. The power test keeps to its one input, 90 V for BKORD3 and 145 V for BKORD51, whether or
// not the range check is chosen.
void TestSupplyUnitTesters::eachStepSetsTheSupplyOnce_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("range");
    // The volts each output test sets, in order: one setting per step (the text's or the supply's),
    // then for BKORD the lightest load at 0 V after the table.
    QTest::addColumn<QList<int>>("outputSteps");
    // Those of BKORD's power test, which powers the unit through the same step.
    QTest::addColumn<QList<int>>("powerSteps");
    const QString powered = "\"powerW\": 20.0";
    QTest::newRow("BKORD3 with the range check")
        << Scenario("BKORD", "bkord", 3014, "BKORD3", powered) << "BKORD3" << true << QList<int>{35, 90, 50, 0}
        << QList<int>{90, 0};
    // Model 11 reads the unit's serial line after each setting of its volts.
    QTest::newRow("BKORD11 with the range check")
        << Scenario("BKORD", "bkord", 3014, "BKORD11", powered) << "BKORD11" << true << QList<int>{35, 90, 50, 0}
        << QList<int>{90, 0};
    QTest::newRow("BKORD11 without it") << Scenario("BKORD", "bkord", 3014, "BKORD11", powered) << "BKORD11" << false
                                        << QList<int>{50, 0} << QList<int>{90, 0};
    QTest::newRow("BKORD51 with the range check")
        << Scenario("BKORD", "bkord", 3014, "BKORD51", powered) << "BKORD51" << true << QList<int>{35, 145, 110, 0}
        << QList<int>{145, 0};
    // BDREVK2 sets no 0 V at the end of its output test, and it has no power test, so that list
    // stays empty.
    QTest::newRow("BDREVK2 with the range check") << Scenario("BDREVK", "bdrevk", 3014, "BDREVK2", powered)
                                                  << "BDREVK2" << true << QList<int>{35, 155, 48} << QList<int>{};
    QTest::newRow("BDREVK2 without it") << Scenario("BDREVK", "bdrevk", 3014, "BDREVK2", powered) << "BDREVK2"
                                        << false << QList<int>{48} << QList<int>{};
}

void TestSupplyUnitTesters::eachStepSetsTheSupplyOnce()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, unit);
    QFETCH(bool, range);
    QFETCH(QList<int>, outputSteps);
    QFETCH(QList<int>, powerSteps);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, "3014", "0"));
    Select(tester.get(), {}, range ? QStringList{kRange} : QStringList{});
    // Exists before the run and before the handler below, which adds a mark at the start of each
    // test. The marks fall between the debug lines in the order of events, and VoltsSetIn()
    // depends on that.
    testsupport::DebugLines debug;
    // Marked in the tester's thread, among its debug lines.
    QObject::connect(
        tester.get(), &GenericAutotester::TestFactorChanged, tester.get(),
        [&debug](const QString& name) { debug.Add("# " + name); }, Qt::DirectConnection);
    // The lines are read only after the run has ended, so the closing switch-off is among them.
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    const QStringList lines = debug.Lines();
    // For BKORD3 with the range check this must be 35, 90, 50, 0. A second setting of the same
    // volts within a step would lengthen the list and fail.
    QCOMPARE(VoltsSetIn(lines, kNoLoad), outputSteps);
    // The under-load test is the last: the run's switch-off (0 V) follows it.
    QCOMPARE(VoltsSetIn(lines, kUnderLoad), outputSteps + QList<int>{0});
    // Limited to BKORD because the BDREVK rows have no power test to look for.
    if (unit.startsWith("BKORD"))
        QCOMPARE(VoltsSetIn(lines, kPower), powerSteps);
    // The counts mean something only for a run in which each test passed; a test that fails may
    // leave out steps.
    for (int status : report.statuses)
        QCOMPARE(status, 0);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestSupplyUnitTesters, "the test's thread runs the tester as its own thread does")
#include "tst_bkord_autotester.moc"
