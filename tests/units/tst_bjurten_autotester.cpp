// The automatic testers of the logic-input units (BJURTEN, BJURT): their test lists, the BJURT
// variants' lines and contact masks, the values they read, and whole runs on the simulated stand,
// passing and failing, compared with the report's lines and table cells.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bjurt/bjurt_autotester.h"
#include "units/bjurten/bjurten_autotester.h"
#include "units/unitpackages.h"

using namespace unitrun;

namespace {

// These texts serve as exact keys: they are compared with the tester's lists, passed to Select to
// pick tests and options, and used to find a test's section and tables in the report.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kLogic[] = "Logic levels detection check.";
const char kRange[] = "Input voltage range check.";
const char kSimple[] = "Simple Logic levels.";

// Builds the expected text of a table row in which every line has the same cell:
// LevelRow("Result", "Passed", 2) gives "Result | Passed | Passed". Zero lines leave just the
// first cell.
QString LevelRow(const QString& first, const QString& cell, int lines)
{
    QStringList cells{first};
    for (int i = 0; i < lines; ++i)
        cells << cell;
    return cells.join(" | ");
}

} // namespace

// Checks the testers at three depths: their lists, the line masks and value parsing of an object
// that never runs, and whole runs on the simulated stand. A run goes through one chain: load a
// scenario if the case needs its own, create the tester, choose tests and options with Select,
// call Run, then compare the returned Report. The scenario has to be loaded before Run, and its
// serial number matches the one given to the tester.
class TestLogicInputTesters : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the unit packages are registered by the
    // time CreateUnitAutotester looks a unit up by name.
    void initTestCase() { RegisterUnitPackages(); }

    void testLists_data();
    void testLists();
    void bjurtVariants_data();
    void bjurtVariants();
    void bjurtLogicWord_data();
    void bjurtLogicWord();
    void bjurtenValues_data();
    void bjurtenValues();
    void passOnTheBench_data();
    void passOnTheBench();
    void bjurt2BothGroups();
    void simpleLevels_data();
    void simpleLevels();
    void failingLines_data();
    void failingLines();
    void cancelStopsWithoutTable();
};

void TestLogicInputTesters::testLists_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("BJURTEN3") << "BJURTEN3";
    QTest::newRow("BJURT2") << "BJURT2";
}

void TestLogicInputTesters::testLists()
{
    QFETCH(QString, unit);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, "1", "0"));
    // QVERIFY leaves the test function on failure, so a null tester is not dereferenced below.
    QVERIFY(tester != nullptr);
    // Order matters as well as content: the run tests read the logic test's status at index 2, its
    // place in this list.
    QCOMPARE(tester->GetTestNames(), (QStringList{kPower, kCan, kLogic}));
    QCOMPARE(tester->GetOptionNames(), (QStringList{kRange, kSimple}));
    // Both options start selected, so a run that wants one off has to leave it out of its Select
    // call.
    for (bool selected : tester->GetOptionSelection())
        QVERIFY(selected);
}

void TestLogicInputTesters::bjurtVariants_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("linesA");
    QTest::addColumn<uint>("linesB");
    // Line -> the contact mask that switches it.
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QList<uint>>("masks");
    QTest::newRow("BJURT1: no group B, no return bit") << "BJURT1" << 13u << 0u << QList<int>{1, 13}
                                                       << QList<uint>{6u, (1u << 26) | 2u};
    QTest::newRow("BJURT2: group B from line 7") << "BJURT2" << 6u << 6u << QList<int>{1, 7}
                                                 << QList<uint>{(1u << 1) | (1u << 2) | (1u << 15),
                                                                (1u << 1) | (1u << 15) | (1u << 16)};
    QTest::newRow("BJURT3: line 8 is the first of group B") << "BJURT3" << 7u << 5u << QList<int>{8}
                                                            << QList<uint>{(1u << 1) | (1u << 17) | (1u << 18)};
    QTest::newRow("BJURT7: bits 17 and 19, and a line 0") << "BJURT7" << 8u << 0u << QList<int>{0, 1}
                                                          << QList<uint>{0xA0001u, 0xA0004u};
    // The suffix has to match a known variant as a whole: BJURT2X does not fall back to BJURT2.
    // Its line list is empty, so no mask is asked for.
    QTest::newRow("an unknown variant has no lines") << "BJURT2X" << 0u << 0u << QList<int>{} << QList<uint>{};
}

void TestLogicInputTesters::bjurtVariants()
{
    QFETCH(QString, unit);
    QFETCH(uint, linesA);
    QFETCH(uint, linesB);
    QFETCH(QList<int>, lines);
    QFETCH(QList<uint>, masks);
    BJURT_autotester tester(unit, "1");
    QCOMPARE(tester.lineCountA, linesA);
    QCOMPARE(tester.lineCountB, linesB);
    // The two lists are paired by index, so a data row needs a mask for every line it names.
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(tester.LineMask(lines[i]), masks[i]);
}

void TestLogicInputTesters::bjurtLogicWord_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("groupA");
    QTest::addColumn<QString>("groupB");
    // Six and six lines: bit 6 lies between the groups.
    QTest::newRow("8191: bit 6 ignored") << "0 0 8191 " << true << "111111" << "111111";
    QTest::newRow("64: only the gap bit") << "0 0 64 " << true << "000000" << "000000";
    QTest::newRow("128: first line of group B") << "0 0 128 " << true << "000000" << "100000";
    // A field counts as complete once a blank follows it. Without one the word is not taken,
    // ParseValues returns false and the levels of the new tester stay 0.
    QTest::newRow("no blank after the word: not read") << "0 0 8191" << false << "000000" << "000000";
    QTest::newRow("no number: not read") << "0 0 x " << false << "000000" << "000000";
}

void TestLogicInputTesters::bjurtLogicWord()
{
    QFETCH(QString, values);
    QFETCH(bool, read);
    QFETCH(QString, groupA);
    QFETCH(QString, groupB);
    BJURT_autotester tester("BJURT2", "1");
    QCOMPARE(tester.ParseValues(values), read);
    QString a;
    QString b;
    // The first character stands for the group's first line, so the text reads left to right like
    // the table, with the lowest bit first.
    for (uint k = 0; k < tester.lineCountA; ++k)
        a += tester.levelBitsA[k] ? "1" : "0";
    for (uint k = 0; k < tester.lineCountB; ++k)
        b += tester.levelBitsB[k] ? "1" : "0";
    QCOMPARE(a, groupA);
    QCOMPARE(b, groupB);
}

void TestLogicInputTesters::bjurtenValues_data()
{
    QTest::addColumn<QString>("values");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("ones");
    // 5 is binary 101, hence two inputs set.
    QTest::newRow("logic 5") << "0.012 30.0 5 " << true << 2;
    QTest::newRow("logic not a number: no state") << "0.012 30.0 abc " << false << 0;
    QTest::newRow("two fields: no state") << "0.012 30.0 " << false << 0;
}

void TestLogicInputTesters::bjurtenValues()
{
    QFETCH(QString, values);
    QFETCH(bool, read);
    QFETCH(int, ones);
    BJURTEN_autotester tester("BJURTEN3", "1");
    QCOMPARE(tester.ParseValues(values), read);
    // Checked for the unreadable rows too: the current in the first field is stored even when
    // ParseValues returns false because of the logic field.
    QCOMPARE(tester.testCurrent, 0.012);
    int set = 0;
    for (bool bit : tester.inputLogic)
        set += bit ? 1 : 0;
    QCOMPARE(set, ones);
}

void TestLogicInputTesters::passOnTheBench_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("sets");
    // The headers differ by unit: BJURTEN numbers its 16 inputs plainly, while BJURT adds the
    // group letter, giving 1A to 13A.
    QStringList bjurten{"Input"};
    for (int k = 1; k <= 16; ++k)
        bjurten << QString::number(k);
    QStringList bjurt{"Input"};
    for (int k = 1; k <= 13; ++k)
        bjurt << QString::number(k) + "A";
    QTest::newRow("BJURTEN3: one set") << "BJURTEN3" << "1011" << bjurten << 1;
    QTest::newRow("BJURT1: three sets") << "BJURT1" << "1012" << bjurt << 3;
}

void TestLogicInputTesters::passOnTheBench()
{
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    QFETCH(QStringList, header);
    QFETCH(int, sets);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, serial, "0"));
    // An empty test list runs all the tests, and an empty option list switches both options off.
    // That gives the full level sequence at the single supply voltage of 48 volts.
    Select(tester.get(), {}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    // One status per listed test, in list order; 0 is a pass, and the failing runs below expect 1.
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0}));
    QVERIFY(report.status.contains("green: Test at supply voltage of 48 volt."));
    const QList<ORVTable> tables = report.TablesOf(kLogic);
    QCOMPARE(tables.size(), sets);
    // The first header cell is the row title, so 17 cells mean 16 lines.
    const int lines = header.size() - 1;
    // The level of 20 V appears twice because the inputs have hysteresis: on the way up it still
    // reads 0, and after 30 V it still reads 1 until the level drops to 10 V. Each line has to
    // show both to pass.
    QCOMPARE(Rows(tables.at(0)), (QStringList{header.join(" | "), LevelRow("Level at 20 V.", "0", lines),
                                              LevelRow("Level at 30 V.", "1", lines), LevelRow("Level at 20 V.", "1", lines),
                                              LevelRow("Level at 10 V.", "0", lines), LevelRow("Result", "Passed", lines)}));
    QCOMPARE(report.Section(kLogic).last(), QStringLiteral("Test result: test passed."));
    QVERIFY(testsupport::SupplyIsOff());
}

void TestLogicInputTesters::bjurt2BothGroups()
{
    // The array returned by Scenario is a temporary that lives until the end of this statement,
    // long enough for the call that reads its constData.
    QVERIFY(StandSim_LoadScenario(Scenario("BJURT", "bjurt", 3012, "BJURT2", "\"powerW\": 2.0").constData()) == 1);
    BJURT_autotester tester("BJURT2", "3012");
    Select(&tester, {kLogic}, {kSimple});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // value(0) yields an empty table if the report has none, so the comparisons below fail with a
    // message instead of an index going out of range.
    const ORVTable table = report.TablesOf(kLogic).value(0);
    QCOMPARE(Row(table.value(0)), QStringLiteral("Input | 1A | 2A | 3A | 4A | 5A | 6A | 1B | 2B | 3B | 4B | 5B | 6B"));
    QCOMPARE(Row(table.value(1)), LevelRow("Level at 5 V.", "0", 12));
    QCOMPARE(Row(table.value(2)), LevelRow("Level at 80 V.", "1", 12));
    QCOMPARE(Row(table.value(3)), LevelRow("Result", "Passed", 12));
}

void TestLogicInputTesters::simpleLevels_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("serial");
    QTest::newRow("BJURTEN3") << "BJURTEN3" << "1011";
    QTest::newRow("BJURT1") << "BJURT1" << "1012";
}

void TestLogicInputTesters::simpleLevels()
{
    // With the simple option each set has two levels and no hysteresis steps, and BJURT1 needs one
    // set where the full check takes three.
    QFETCH(QString, unit);
    QFETCH(QString, serial);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, serial, "0"));
    Select(tester.get(), {kLogic}, {kSimple, kRange});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    // One short set per supply step: 46, 51 and 48 V.
    QCOMPARE(report.Section(kLogic).count("Test for logic levels of 25 and 45 volt"), 3);
    // The status also holds other lines, so the supply steps are filtered out first and then
    // compared in order. The run goes to both ends of the range and finishes at 48 volts.
    QStringList steps;
    for (const QString& line : report.status) {
        if (line.contains("Test at supply voltage of "))
            steps << line;
    }
    QCOMPARE(steps, (QStringList{"green: Test at supply voltage of 46 volt.", "green: Test at supply voltage of 51 volt.",
                                 "green: Test at supply voltage of 48 volt."}));
    // Header, two levels and the result row.
    QCOMPARE(report.TablesOf(kLogic).value(0).size(), 4);
    QCOMPARE(report.statuses.at(2), 0);
}

void TestLogicInputTesters::failingLines_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("result");
    // 4 passed, 1 failed and 11 passed cells make the 16 inputs, with the failure in column 5.
    const QString bjurtenFail5 = "Result" + QString(" | Passed").repeated(4) + " | Failed" + QString(" | Passed").repeated(11);
    // Row 3 is 20 V on the way down. Without hysteresis input 5 has already dropped to 0 there,
    // while at 30 V in row 2 it would still look good.
    QTest::newRow("BJURTEN input 5 without hysteresis")
        << Scenario("BJURTEN", "bjurten", 3000, "BJURTEN3", "\"powerW\": 2.0, \"noHysteresis\": [5]") << "BJURTEN3" << 3
        << "Level at 20 V. | 1 | 1 | 1 | 1 | 0 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1" << bjurtenFail5;
    // A dead input shows first in row 2, at 30 V, where all inputs should read 1. In row 1 the
    // expected level is 0, so it cannot be told from a working one.
    QTest::newRow("BJURTEN input 5 dead")
        << Scenario("BJURTEN", "bjurten", 3000, "BJURTEN3", "\"powerW\": 2.0, \"deadInputs\": [5]") << "BJURTEN3" << 2
        << "Level at 30 V. | 1 | 1 | 1 | 1 | 0 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1" << bjurtenFail5;
    QTest::newRow("BJURT1 line 13 dead")
        << Scenario("BJURT", "bjurt", 3000, "BJURT1", "\"powerW\": 2.0, \"deadInputs\": [13]") << "BJURT1" << 2
        << "Level at 30 V. | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 1 | 0"
        << "Result" + QString(" | Passed").repeated(12) + " | Failed";
}

void TestLogicInputTesters::failingLines()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, unit);
    QFETCH(int, row);
    QFETCH(QString, cells);
    QFETCH(QString, result);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unit, "3000", "0"));
    Select(tester.get(), {kLogic}, {});
    const Report report = Run(tester.get());
    QVERIFY(report.finished);
    const ORVTable table = report.TablesOf(kLogic).value(0);
    QCOMPARE(Row(table.value(row)), cells);
    QCOMPARE(Row(table.last()), result);
    // The statuses keep a place for unselected tests, so the logic test stays at index 2 although
    // it is the one test chosen here.
    QCOMPARE(report.statuses.at(2), 1);
    QCOMPARE(report.Section(kLogic).last(), QStringLiteral("Test result: test failed."));
    // A failed logic test ends the run.
    QVERIFY(!tester->RunCompleted());
    QVERIFY(testsupport::SupplyIsOff());
}

// A cancelled test counts as neither passed nor failed: it leaves no table and no failed line in
// its section, but the supply still has to be switched off.
void TestLogicInputTesters::cancelStopsWithoutTable()
{
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BJURT1", "1012", "0"));
    Select(tester.get(), {kLogic}, {});
    const Report report = Run(tester.get(), 240000, kLogic);
    QVERIFY(report.TablesOf(kLogic).isEmpty());
    QVERIFY(!report.Section(kLogic).contains(QStringLiteral("Test result: test failed.")));
    QVERIFY(testsupport::SupplyIsOff());
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestLogicInputTesters, "the test's thread runs the tester as its own thread does")
#include "tst_bjurten_autotester.moc"
