// The BNESTO automatic tester: its numbered test list, parameter and values texts, a whole passing
// run on the simulated stand with the technician's prompts, and one failing scenario per check.
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/bnesto/bnesto_autotester.h"
#include "operations/operationorv.h"
#include "units/unitpackages.h"

using namespace unitrun;

namespace {

// Checks the BNESTO tester on two levels. parameterTexts and valuesText call it directly, with no
// stand, to pin down the texts it sends and reads. The run tests load a scenario built on the
// Nesto bench into the stand simulator, construct a tester, pick tests and options with Select,
// and compare the Report that Run returns. The names below serve as the expected list and as keys
// into the report, and a name's position is also its index in report.statuses, so order and
// leading blanks both matter.
const QStringList kTests{" 1. Power consumption test.",   " 2. CAN bus exchange test.",
                         " 3. System voltage test.",      " 4. Logic levels detection check.",
                         " 5. Fuel sensor inputs check.", " 6. Frequency measurement inputs check.",
                         " 7. RS485 line check.",         " 8. USS impulse check.",
                         " 9. CAN2 line check.",          "10. USB line check.",
                         "11. Clock signal check.",       "12. Open sensor check."};
const char kRange[] = "Input voltage range check.";

// extra holds further scenario keys without a leading comma. The power is already written as 10.0,
// so a scenario with another power has to call Scenario itself, as the "power" row of
// failingRuns_data does; otherwise the key would stand there twice.
QByteArray Nesto(const QString& extra = QString())
{
    return Scenario("BNESTO", "bnesto", 1020, "BNESTO1", "\"powerW\": 10.0" + (extra.isEmpty() ? "" : ", " + extra));
}

} // namespace

class TestBNESTOAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    // testList gets its tester by unit name from CreateUnitAutotester, so the packages are
    // registered once, before the first test. The other tests construct BNESTO_autotester
    // directly.
    void initTestCase() { RegisterUnitPackages(); }

    void testList();
    void parameterTexts_data();
    void parameterTexts();
    void valuesText_data();
    void valuesText();
    void passingRun();
    void failingRuns_data();
    void failingRuns();
    void rangeStepsAndProgress();
    void ussCountsInFull();
};

void TestBNESTOAutotester::testList()
{
    // The third text is the node id: "42" has to come out as the number 42 in nodeId.
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BNESTO1", "1020", "42"));
    QVERIFY(dynamic_cast<BNESTO_autotester*>(tester.get()) != nullptr);
    QCOMPARE(tester->GetTestNames(), kTests);
    QCOMPARE(tester->GetOptionNames(), QStringList{kRange});
    QCOMPARE(tester->nodeId, 42u);
    QCOMPARE(tester->supplyVoltage, 24);
    QVERIFY(tester->selfPower);
}

// Each expected text is a 1, the mode, then that mode's own fields, each followed by a blank. In
// the logic row 15, 24 and 7 are the voltage and the two levels set in parameterTexts, and 16 is 2
// to the power 4, from SelectInput(4). The 0, 40 and 26 of the fuel, sine and USS rows are not set
// there, so they come from the tester itself.
void TestBNESTOAutotester::parameterTexts_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("logic") << 1u << "1 1 15 24 7 16 ";
    QTest::newRow("fuel") << 2u << "1 2 0 ";
    QTest::newRow("sine") << 3u << "1 3 140 40 ";
    QTest::newRow("USS 2, negative") << 6u << "1 6 26 -850 ";
    QTest::newRow("USB without a load field") << 9u << "1 9 ";
    QTest::newRow("clock") << 10u << "1 10 ";
    QTest::newRow("no such mode") << 11u << "";
}

void TestBNESTOAutotester::parameterTexts()
{
    QFETCH(uint, mode);
    QFETCH(QString, text);
    // A parameter routine that keeps the texts it is given.
    static QStringList texts;
    // The list is static so that the lambda below can reach it without a capture. It therefore
    // outlives a row and would still hold the previous row's text if it were not emptied here.
    texts.clear();
    BNESTO_autotester tester("BNESTO1", "1020", "42");
    OperationORV operation;
    operation.SetParametersFunc = [](OperationORV&, const QString& given) { texts << given; };
    tester.operation = &operation;
    tester.discretVoltage = 15;
    tester.logicLevel1 = 24;
    tester.logicLevel0 = 7;
    tester.SelectInput(4);
    tester.sinFrequency = 140;
    tester.ussFrequency = -850;
    tester.SetTestParameters(mode);
    // operation is declared after tester and so is destroyed first; without this the tester would
    // be left pointing at a dead object during its own destruction. It comes before the comparison
    // because a failing QCOMPARE returns at once.
    tester.operation = nullptr;
    // An empty expectation means that the parameter routine was not called at all, not that it was
    // called with an empty text.
    QCOMPARE(texts, text.isEmpty() ? QStringList() : QStringList{text});
}

// Each text starts with the mode and a voltage, followed by what that mode measured. The field
// column tells valuesText which member of the tester to read back.
void TestBNESTOAutotester::valuesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // 2049 is 2048 + 1, so bits 11 and 0 are set: the first and last of the twelve characters, as
    // the highest input is written first.
    QTest::newRow("logic mask") << "1 9.0 2049 " << "logic" << "100000000001";
    QTest::newRow("fuel online") << "2 9.0 8.9 TRUE " << "fuel" << "8.9 1";
    QTest::newRow("fuel offline") << "2 9.0 8.9 FALSE " << "fuel" << "8.9 0";
    // 4000000000 is beyond a signed 32-bit number, so the row fails if the count is read as one.
    // The counter of the other channel has to stay 0.
    QTest::newRow("USS 1 counter") << "5 9.0 12.0 4000000000 " << "uss" << "4000000000 0";
    QTest::newRow("USS 2 counter") << "6 9.0 12.0 77 " << "uss" << "0 77";
    // The clock reading contains blanks of its own, so it must be kept whole up to the end of the
    // text rather than cut at the next blank.
    QTest::newRow("clock without the last blank") << "10 9.0 5.3.2024 9:7:3 (+3)" << "clock" << "5.3.2024 9:7:3 (+3)";
    QTest::newRow("clock missing") << "10 9.0 " << "clock" << "";
    QTest::newRow("open") << "7 9.0 2 " << "open" << "1";
    QTest::newRow("system voltage only in an unknown mode") << "11 8.5 1 " << "system" << "8.5";
}

// Members of different types are turned into one text, so that all rows can share a single value
// column. A field name that matches no branch ends up at systemVoltage, so a misspelt one would
// compare the wrong member without notice.
void TestBNESTOAutotester::valuesText()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    BNESTO_autotester tester("BNESTO1", "1020", "42");
    tester.ParseValues(text);
    QString value;
    if (field == "logic") {
        // Counting down puts the highest input on the left, the way a binary number is written.
        for (int k = BNESTO_autotester::kInputs - 1; k >= 0; --k)
            value += tester.logicStates[k] ? '1' : '0';
    } else if (field == "fuel") {
        value = QString("%1 %2").arg(tester.fuelSupplyVoltage).arg(int(tester.fuelSensorOnline));
    } else if (field == "uss") {
        value = QString("%1 %2").arg(tester.uss1Count).arg(tester.uss2Count);
    } else if (field == "clock") {
        value = tester.clockText;
    } else if (field == "open") {
        value = QString::number(int(tester.openState));
    } else {
        value = QString::number(tester.systemVoltage);
    }
    QTEST(value, "value");
}

void TestBNESTOAutotester::passingRun()
{
    QVERIFY(StandSim_LoadScenario(Nesto().constData()) == 1);
    BNESTO_autotester tester("BNESTO1", "1020", "12");
    // The empty test list runs all twelve tests. The empty option list leaves the range check off,
    // which is why the tables below have a single 24 volt row.
    Select(&tester, {}, {});
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // The CAN 2 activity prepares the adapter and judges nothing.
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    // The order counts. The last three prompts, release, press, release, belong to the open sensor
    // check and match the open,close,open sequence in its row below.
    QCOMPARE(technician.prompts,
             (QStringList{"Connect adapter RONKU to socket M1(X3-7K) then press OK.",
                          "Connect adapter CAN2,USB to socket M1(X3-7K) then press OK.",
                          "Connect adapter CAN2,USB to socket M1(X3-7K) then press OK.",
                          "release block opening switches", "press block opening switches",
                          "release block opening switches"}));
    // The power test runs at 36 volts, the highest of the range steps, and not at the 24 volts of
    // the other tables.
    QCOMPARE(report.Section(kTests[0]).value(1), QStringLiteral("Parameters: supply voltage 36 volt."));
    // The unit names itself without the type's "B"; with it put back the name matches.
    QCOMPARE(Rows(report.TablesOf(kTests[1]).value(0)).mid(1),
             QStringList{"24 volt | BNESTO1 | BNESTO1 | 1.20 | DeviceName match"});
    QCOMPARE(Rows(report.TablesOf(kTests[2]).value(0)).value(1),
             QStringLiteral("24 volt | 9 (7.5..13) volt | 9 volt | 0 volt | Passed"));
    // At 15 volts the first five inputs read 1 and the other seven still read 0, yet all twelve
    // pass: the expected reading depends on the input.
    QCOMPARE(Rows(report.TablesOf(kTests[3]).value(0)).mid(1),
             (QStringList{"Level at 5 V. | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0",
                          "Level at 15 V. | 1 | 1 | 1 | 1 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 0",
                          "Result | Passed | Passed | Passed | Passed | Passed | Passed | Passed | Passed | Passed | "
                          "Passed | Passed | Passed"}));
    QCOMPARE(Rows(report.TablesOf(kTests[5]).value(0)).value(1),
             QStringLiteral("24 volt | 80; 140; 200 | 80; 140; 200 | 0; 0; 0 | Passed"));
    QCOMPARE(report.TablesOf(kTests[7]).size(), 2);
    QCOMPARE(report.Section(kTests[8]), (QStringList{"---", ""}));
    QCOMPARE(Rows(report.TablesOf(kTests[9]).value(0)).value(1), QStringLiteral("24 volt | 5.0 | 5.0 | 0.0 | Passed"));
    // Compared up to the hour; the rest of the reading is left open.
    QVERIFY(Rows(report.TablesOf(kTests[10]).value(0)).value(1).startsWith("24 volt | 5.3.2024 9:"));
    QCOMPARE(Rows(report.TablesOf(kTests[11]).value(0)).value(1),
             QStringLiteral("24 volt | open,close,open, | open,close,open, | Passed"));
}

// test is the zero-based index into kTests, so 9 means "10. USB line check.". The rows carry
// worked figures: 50 of 45 watts is 111%, and 7.4 volts is 1.6 below the nominal 9 and under the
// limit of 7.5.
void TestBNESTOAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<int>("test");
    QTest::addColumn<QString>("row");
    QTest::newRow("power") << Scenario("BNESTO", "bnesto", 1020, "BNESTO1", "\"powerW\": 50.0") << 0
                           << "Power consumption | 45 Watt | 50 Watt | 111% | Failed";
    QTest::newRow("system voltage") << Nesto("\"systemVolts\": 7.4") << 2 << "24 volt | 9 (7.5..13) volt | 7.4 volt | -1.6 volt | Failed";
    QTest::newRow("logic inputs stuck") << Nesto("\"logicStuck\": true") << 3
                                        << "Level at 15 V. | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0";
    QTest::newRow("fuel sensor silent") << Nesto("\"fuelSilent\": true") << 4
                                        << "24 volt | 9 (8..13) volt | 9 volt | 0 volt | Offline | Failed";
    // The scale multiplies each frequency: 80, 140 and 200 become 104, 182 and 260, which gives
    // the differences 24, 42 and 60.
    QTest::newRow("sine measured high") << Nesto("\"frequencyScale\": 1.3") << 5
                                        << "24 volt | 80; 140; 200 | 104; 182; 260 | 24; 42; 60 | Failed";
    QTest::newRow("RS-485 silent") << Nesto("\"rs485Silent\": true") << 6 << "24 volt | Offline | Failed";
    QTest::newRow("USB low") << Nesto("\"usbVolts\": 4.4") << 9 << "24 volt | 5.0 | 4.4 | 0.6 | Failed";
    QTest::newRow("clock silent") << Nesto("\"clockSilent\": true") << 10 << "24 volt |  | Failed";
    QTest::newRow("open sensor stuck") << Nesto("\"openStuck\": true") << 11
                                       << "24 volt | open,close,open, | open,open,open, | Failed";
}

void TestBNESTOAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(int, test);
    QFETCH(QString, row);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    BNESTO_autotester tester("BNESTO1", "1020", "12");
    Select(&tester, {kTests[test]}, {});
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses[test], 1);
    // One matching row is enough, since a table may hold others; on a mismatch the whole table is
    // printed.
    QVERIFY2(Rows(report.TablesOf(kTests[test]).value(0)).contains(row),
             qPrintable(Rows(report.TablesOf(kTests[test]).value(0)).join('\n')));
}

void TestBNESTOAutotester::rangeStepsAndProgress()
{
    QVERIFY(StandSim_LoadScenario(Nesto("\"ussDead\": true").constData()) == 1);
    BNESTO_autotester tester("BNESTO1", "1020", "12");
    // With the range option each selected test is repeated at 12, 36 and then 24 volts, so the
    // last row of a table is the nominal one.
    Select(&tester, {kTests[6], kTests[7]}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QStringList first;
    for (const QString& row : Rows(report.TablesOf(kTests[6]).value(0)).mid(1))
        first << row.section(" | ", 0, 0);
    QCOMPARE(first, (QStringList{"12 volt", "36 volt", "24 volt"}));
    // A counter that does not move fails every frequency of both channels.
    const QList<ORVTable> uss = report.TablesOf(kTests[7]);
    QCOMPARE(uss.size(), 2);
    // Row 0 is the header, so row 3 is the 24 volt step; uss[1] is the table of the second
    // channel.
    QVERIFY(Rows(uss[1]).value(3).endsWith("0; 0; 0; 0; 0; 0;  | Failed"));
    QCOMPARE(report.Section(kTests[7]).value(0), QStringLiteral("Test Uss1:"));
    // The two entries from index 6 are the RS485 and USS tests: the dead counters fail the second
    // and leave the first passed.
    QCOMPARE(report.statuses.mid(6, 2), (QList<int>{0, 1}));
}

void TestBNESTOAutotester::ussCountsInFull()
{
    // Counters that stand near the top of their 32 bits: every count is written whole, not rounded
    // to six digits.
    QVERIFY(StandSim_LoadScenario(Nesto("\"ussDead\": true, \"ussStart\": 4294967290").constData()) == 1);
    BNESTO_autotester tester("BNESTO1", "1020", "12");
    Select(&tester, {kTests[7]}, {});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // 4294967290 is 6 below 2 to the power 32; in six digits it would read 4.29497e+09. It is
    // repeated for the six frequencies, and because the counters stand still, the same text fills
    // both count columns and the differences are 0.
    const QString counts = QStringLiteral("4294967290; ").repeated(6);
    for (const ORVTable& table : report.TablesOf(kTests[7])) {
        QCOMPARE(Rows(table).value(1), (QStringList{"24 volt", "500; 850; 1200; -500; -850; -1200; ", counts, counts,
                                                     "0; 0; 0; 0; 0; 0; ", "Failed"}.join(" | ")));
    }
    // Without this check the loop above would pass on a report that has no USS table.
    QCOMPARE(report.TablesOf(kTests[7]).size(), 2);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBNESTOAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bnesto_autotester.moc"
