// The BGLIMD automatic tester where it differs from the BGLIMB one: its test list, its parameter
// texts (keys in test group 3, nothing for group 4), whole runs on the simulated stand with four
// 1-Wire lines, twelve PS0 inputs and four keys, and one failing scenario per test.
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bglimd/bglimd_autotester.h"

using namespace unitrun;

namespace {

const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char k1W[] = "1wire interface input check";
const char kPs0[] = "PS0 logic levels detection check";
const char kAs[] = "AS current input check";
const char kDu1[] = "DU1 key check";
const char kRange[] = "Input voltage range check.";
const char kSimple[] = "Simple logic level test.";

// Builds the scenario of a unit that draws 4.5 W; the failing rows add their defect through the
// argument, which is joined with a comma only when it is not empty.
QByteArray Glimd(const QString& extra = QString())
{
    return Scenario("BGLIMD", "bglimd", 1024, "GLIMD1", "\"powerW\": 4.5" + (extra.isEmpty() ? "" : ", " + extra));
}

// RecordText gets no reference to the test object, so the texts are collected in this list shared
// by all rows. It has to be emptied before each use.
QStringList sentTexts;
void RecordText(OperationORV&, const QString& text)
{
    sentTexts << text;
}

// Builds one table row with the same cell repeated: Cells("Key on", "1", 4) is "Key on | 1 | 1 | 1
// | 1". A count of 0 leaves the row name alone.
QString Cells(const QString& first, const QString& cell, int count)
{
    QStringList cells{first};
    for (int i = 0; i < count; ++i)
        cells << cell;
    return cells.join(" | ");
}

// Builds the heading with inputs numbered from 1: Header("DU1-", 2) is "Input | DU1-1 | DU1-2".
QString Header(const QString& label, int count)
{
    QStringList cells{"Input"};
    for (int i = 1; i <= count; ++i)
        cells << label + QString::number(i);
    return cells.join(" | ");
}

} // namespace

class TestBGLIMDAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void testList();
    void parameterTexts_data();
    void parameterTexts();
    void passingRun();
    void wireCheckSelectsItsGroupAtEveryStep();
    void failingRuns_data();
    void failingRuns();
    void throughTheRegistry();
};

void TestBGLIMDAutotester::testList()
{
    BGLIMD_autotester tester("BGLIMD1", "1024");
    QCOMPARE(tester.GetTestNames(), (QStringList{kPower, kCan, k1W, kPs0, kAs, kDu1}));
    QCOMPARE(tester.GetOptionNames(), (QStringList{kRange, kSimple}));
    for (int status : tester.GetTestStatuses())
        QCOMPARE(status, 2);
}

void TestBGLIMDAutotester::parameterTexts_data()
{
    QTest::addColumn<uint>("setNumber");
    QTest::addColumn<uint>("group");
    QTest::addColumn<QString>("text");
    // sourceLevel 50, loadCode 13, thresholds 5 and 2, inputMask 2048, keyMask 8.
    QTest::newRow("supply set, keys") << 0u << 3u << "0 3 50 13  ";
    // Only the PS0 group gets the thresholds 5 and 2; the key row above ends after the load code,
    // although the same thresholds are set in the tester.
    QTest::newRow("supply set, PS0 with thresholds") << 0u << 1u << "0 1 50 13 5 2  ";
    // The group decides which mask is sent: keyMask for the keys, inputMask for PS0. The value 8
    // is bit 3, key 4, and 2048 is bit 11, input 12.
    QTest::newRow("contact set, keys") << 1u << 3u << "1 3 8  ";
    QTest::newRow("contact set, input 12") << 1u << 1u << "1 1 2048  ";
    QTest::newRow("contact set, 1-Wire") << 1u << 0u << "1 0  ";
    QTest::newRow("set 2, keys") << 2u << 3u << "2 3  ";
    // An empty text stands for no call at all, not for an empty text being sent.
    QTest::newRow("BGLIMB's key group sends nothing") << 1u << 4u << "";
}

void TestBGLIMDAutotester::parameterTexts()
{
    QFETCH(uint, setNumber);
    QFETCH(uint, group);
    QFETCH(QString, text);
    OperationORV operation;
    // With its send function replaced by the recorder, the operation needs no simulated stand:
    // SetTestParameters only builds the text and hands it over.
    operation.SetParametersFunc = &RecordText;
    sentTexts.clear();
    BGLIMD_autotester tester("BGLIMD1", "1024");
    tester.operation = &operation;
    // Every field gets its own value, so a text that takes the wrong one, such as the input mask
    // for the keys, cannot match by chance.
    tester.sourceLevel = 50;
    tester.loadCode = 13;
    tester.logicHighLevel = 5;
    tester.logicLowLevel = 2;
    tester.inputMask = 2048;
    tester.keyMask = 8;
    tester.SetTestParameters(setNumber, group);
    // The operation is a local object that the tester only borrows, so the pointer is taken back
    // before the tester's destructor runs.
    tester.operation = nullptr;
    // The list is compared as a whole, so a text sent twice fails as well as a wrong one.
    QCOMPARE(sentTexts, text.isEmpty() ? QStringList{} : QStringList{text});
}

void TestBGLIMDAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Glimd().constData()) == 1);
    BGLIMD_autotester tester("BGLIMD1", "1024");
    Select(&tester, {}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0, 0}));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).value(1), QString("48 volt | BGLIMD1 | BGLIMD1 | 1.20 | DeviceName match"));
    QCOMPARE(Rows(report.TablesOf(k1W).value(0)),
             (QStringList{Header("1W-", 4), Cells("Voltage", "5.0", 4), Cells("State", "Online", 4),
                          Cells("Result", "Passed", 4)}));
    // The rows follow the level up and down again: 3 V reads 0 before 10 V was applied and 1 after
    // it, and only 1 V brings back 0. An input has to keep its state between the two thresholds.
    QCOMPARE(Rows(report.TablesOf(kPs0).value(0)),
             (QStringList{Header("PS1-", 12), Cells("3 V.", "0", 12), Cells("10 V.", "1", 12), Cells("3 V.", "1", 12),
                          Cells("1 V.", "0", 12), Cells("Result", "Passed", 12)}));
    // 10 V across the 800 ohm load and the input's own 200 ohms.
    QCOMPARE(Rows(report.TablesOf(kAs).value(0)).value(2), QString("Measured currents | 10.0 mA | 10.0 mA"));
    QCOMPARE(Rows(report.TablesOf(kDu1).value(0)),
             (QStringList{Header("DU1-", 4), Cells("Key off", "0", 4), Cells("Key on", "1", 4),
                          Cells("Result", "Passed", 4)}));
    // A failure in any step writes a red status line, so an empty filter result covers the checks
    // whose tables are not compared here.
    QVERIFY(report.status.filter("red: ").isEmpty());
}

void TestBGLIMDAutotester::wireCheckSelectsItsGroupAtEveryStep()
{
    QVERIFY(StandSim_LoadScenario(Glimd().constData()) == 1);
    BGLIMD_autotester tester("BGLIMD1", "1024");
    // The keys first leave the unit in their group; the 1-Wire check puts it back itself.
    Select(&tester, {kDu1, k1W}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The range option measures at three supply voltages, and each of them has to give its own
    // 1-Wire table.
    QCOMPARE(report.TablesOf(k1W).size(), 3);
    // Positions 2 and 5 are the 1-Wire and key checks in the order of the test names, whatever the
    // order in which they were selected.
    QCOMPARE(report.statuses.at(2), 0);
    QCOMPARE(report.statuses.at(5), 0);
}

void TestBGLIMDAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cells");

    QTest::newRow("too much power") << Scenario("BGLIMD", "bglimd", 1024, "GLIMD1", "\"powerW\": 11.0") << kPower << 1
                                    << "Power consumption | 10 Watt | 11 Watt | 110% | Failed";
    // The row numbers count from the heading as 0, so 3 is the result row of the 1-Wire table,
    // where only the fourth line fails.
    QTest::newRow("1-Wire line without sensor") << Glimd("\"offlineWires\": [4]") << k1W << 3
                                                << "Result | Passed | Passed | Passed | Failed";
    // A dead input always reads 0, which is also right for the first 3 V step; the 10 V row is the
    // first one that can show the defect, in the last of its twelve cells.
    QTest::newRow("dead PS0 input 12") << Glimd("\"deadPs0\": [12]") << kPs0 << 2 << Cells("10 V.", "1", 11) + " | 0";
    QTest::newRow("dead AS input") << Glimd("\"deadAs\": [1]") << kAs << 3 << "Result | Failed | Passed";
    // The same holds for a key that never closes: "Key off" looks right, so the "Key on" row is
    // the one compared.
    QTest::newRow("dead key") << Glimd("\"deadKeys\": [4]") << kDu1 << 2 << "Key on | 1 | 1 | 1 | 0";
}

void TestBGLIMDAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(int, row);
    QFETCH(QString, cells);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BGLIMD_autotester tester("BGLIMD1", "1024");
    Select(&tester, {test}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // A missing table or row gives an empty item here, so a run that produced no table fails the
    // comparison with a readable text.
    QCOMPARE(Row(report.TablesOf(test).value(0).value(row)), cells);
    QCOMPARE(report.statuses.at(tester.GetTestNames().indexOf(test)), 1);
    QVERIFY(report.status.contains("red: Result: test failed."));
}

void TestBGLIMDAutotester::throughTheRegistry()
{
    // As for the other units, the registered name has no number, while the tester is then asked
    // for as "GLIMD1".
    QVERIFY(RegisterAutotesterCreator("GLIMD", &CreateAutotester<BGLIMD_autotester>, nullptr));
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("GLIMD1", "1024", ""));
    // qobject_cast gives null for another tester class, so this proves which creator was used and
    // not only that something was created.
    QVERIFY(qobject_cast<BGLIMD_autotester*>(tester.get()) != nullptr);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBGLIMDAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bglimd_autotester.moc"
