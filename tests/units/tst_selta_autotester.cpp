// The SELTA automatic tester: its test and option lists by model, parameter and values texts, whole
// runs on the simulated stand with the technician's prompts, the options' passes, and one failing
// scenario per check.
#include "framework/unitregistry.h"
#include "operations/operationorv.h"
#include "tests/support/russiantexts.h"
#include "tests/support/shard.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/selta/selta_autotester.h"
#include "units/unitpackages.h"

#include <QScopeGuard>
#include <QTranslator>

using namespace unitrun;

namespace {

// Checks SELTA_autotester at three depths: its lists and voltages by model name, its parameter and
// values texts without a stand, and whole runs on the simulated stand. A run loads a scenario
// first, then builds the tester, selects tests and options, sets up a PromptCatcher that answers
// the prompts with Ok, and calls Run. The Report that comes back is compared by status, section
// and table row. The names below both select tests and find their sections in the report, so they
// must match the tester's English texts to the letter.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kSystem[] = "System voltage test.";
const char kCurrent[] = "Current sensor input check.";
const char kFuel[] = "Fuel sensor inputs check.";
const char kDps[] = "DPS input check.";
const char kSine[] = "Frequency measurement inputs check.";
const char kOneWire[] = "1wire interface check.";
const char kResist[] = "Resistance inputs check.";
const char kLogic[] = "Logic levels detection check.";
const char kBothCurrent[] = "Test both current sensor group.";
const char kBothFuel[] = "Test both fuel sensor channels.";
const char kAll3R[] = "Test all 3 resistive inputs.";
const char kBothLogic[] = "Test both logic input groups.";
const char kRange[] = "Input voltage range check.";

// Builds the scenario of a stand drawing 12 W. Extra fields are joined on with a comma only when
// there are some, so an empty argument leaves no stray comma in the JSON-like text.
QByteArray Selta(const QString& extra = QString())
{
    return Scenario("SELTA", "selta", 1017, "SELTA1", "\"powerW\": 12.0" + (extra.isEmpty() ? "" : ", " + extra));
}

} // namespace

class TestSELTAAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    // Runs once ahead of all rows, so the packages are registered before passingRun asks for a
    // tester by its unit name.
    void initTestCase() { RegisterUnitPackages(); }
    void init()
    {
        // Skipping in init keeps the row's test function from running, and the row's folder is
        // then not started either.
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        StartFolder();
    }

    void lists_data();
    void lists();
    void parameterTexts();
    void valuesText_data();
    void valuesText();
    void passingRun();
    void optionPasses();
    void socketPromptInTheTechniciansLanguage_data();
    void socketPromptInTheTechniciansLanguage();
    void failingRuns_data();
    void failingRuns();
};

void TestSELTAAutotester::lists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tests");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<int>>("volts");
    // The order counts: statuses come back in it, and the prompt test picks DPS and logic by their
    // places 5 and 9.
    QTest::newRow("model 1") << "BSELTA1"
                             << QStringList{kPower, kCan, kSystem, kCurrent, kFuel, kDps, kSine, kOneWire, kResist, kLogic}
                             << QStringList{kBothCurrent, kBothFuel, kAll3R, kBothLogic, kRange} << QList<int>{40, 75, 110};
    // Model 2 lacks the DPS, 1-Wire and resistance tests. The options for the three resistive
    // inputs and for both logic groups are missing too, though the logic test itself stays.
    QTest::newRow("model 2") << "BSELTA2" << QStringList{kPower, kCan, kSystem, kCurrent, kFuel, kSine, kLogic}
                             << QStringList{kBothCurrent, kBothFuel, kRange} << QList<int>{20, 24, 30};
    // A name the tester has no lists for gives empty lists and zero voltages, not those of another
    // model.
    QTest::newRow("model 3") << "BSELTA3" << QStringList{} << QStringList{} << QList<int>{0, 0, 0};
    // The model name is matched with its case.
    QTest::newRow("lower case") << "bselta1" << QStringList{} << QStringList{} << QList<int>{0, 0, 0};
}

void TestSELTAAutotester::lists()
{
    QFETCH(QString, name);
    SELTA_autotester tester(name, "1");
    QTEST(tester.GetTestNames(), "tests");
    QTEST(tester.GetOptionNames(), "options");
    QTEST((QList<int>{tester.minVoltage, tester.normalVoltage, tester.maxVoltage}), "volts");
}

void TestSELTAAutotester::parameterTexts()
{
    // Static so that the lambda below can reach it without a capture; it outlives the call and is
    // therefore cleared first.
    static QStringList texts;
    texts.clear();
    SELTA_autotester tester("BSELTA1", "1");
    OperationORV operation;
    operation.SetParametersFunc = [](OperationORV&, const QString& given) { texts << given; };
    tester.operation = &operation;
    // Bits 2 and 27, W2 plus and the W14 minus return: 4 + 134217728 = 134217732 in the expected
    // text.
    tester.contactMask = (1u << 2) | (1u << 27);
    tester.dpsOn = 1;
    tester.dpsFrequency = -700;
    tester.pressureCurrent = 15;
    tester.pressureSubgroup = 1;
    // Nine calls give seven texts: groups 0 and 8 lie outside 1 to 7 and must send nothing.
    for (uint group = 0; group <= 8; ++group)
        tester.SetTestParameters(group);
    // The operation is declared after the tester and so is destroyed before it; clearing the
    // pointer keeps the tester from holding a dead object.
    tester.operation = nullptr;
    // Each text opens with parameter number 1 and then the group. Groups whose fields were not set
    // above go out with zeros, such as "1 4 0 0 ".
    QCOMPARE(texts, (QStringList{"1 1 0 ", "1 2 0 60 50 134217732 ", "1 3 1 -700 ", "1 4 0 0 ", "1 5 0 ", "1 6 0 ",
                                 "1 7 15 1 0 "}));
}

void TestSELTAAutotester::valuesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QString logic = "2 48.0 ";
    // Fills the places of the 26 line voltages, since the two masks are read from behind them.
    for (int i = 0; i < 26; ++i)
        logic += "0 ";
    // The sensor words become numbers, OK as 1 and FALSE as 0, and 48.0 prints as 48.
    QTest::newRow("fuel") << "1 48.0 9.0 OK FALSE " << "48 9 1 0";
    // 65537 is 65536 + 1; bit 16 falls away and bit 0 sets the first line of group A. 4096 is bit
    // 12, the thirteenth line of group B.
    QTest::newRow("logic masks, 16 bits") << logic + "65537 4096 " << "A1000000000000 B0000000000001";
    QTest::newRow("DPS") << "3 48.0 750.00 12 " << "750 12";
    // A field that is no number is read as 0, where the manual window would show its text.
    QTest::newRow("resistances") << "6 48.0 80 100 x " << "80 100 0";
    QTest::newRow("currents") << "7 48.0 24.0 24.0 5 10 15.5 20 " << "5 10 15.5 20";
    // The 4 has no blank after it, so it doesn't count as a field and the last current is 0.
    QTest::newRow("last field without its blank") << "7 47.0 24.0 24.0 1 2 3 4" << "1 2 3 0";
}

void TestSELTAAutotester::valuesText()
{
    QFETCH(QString, text);
    SELTA_autotester tester("BSELTA1", "1");
    // Parsing needs neither an operation nor a run, so the text is handed straight to the tester.
    tester.ParseValues(text);
    QString value;
    // The text's own group number picks the members to compare, so each row looks only at what its
    // group fills.
    switch (text.section(' ', 0, 0).toInt()) {
    case 1:
        value = QString("%1 %2 %3 %4").arg(tester.systemVoltage).arg(tester.fuelSupplyVoltage).arg(int(tester.fuelSensorA)).arg(int(tester.fuelSensorB));
        break;
    case 2:
        value = "A";
        // The first line of the group comes leftmost, the reverse of how a binary number is
        // written.
        for (bool state : tester.logicStatesA)
            value += state ? '1' : '0';
        value += " B";
        for (bool state : tester.logicStatesB)
            value += state ? '1' : '0';
        break;
    case 3: value = QString("%1 %2").arg(tester.dpsMeasuredFrequency).arg(tester.dpsCount); break;
    case 6: value = QString("%1 %2 %3").arg(tester.resistances[0]).arg(tester.resistances[1]).arg(tester.resistances[2]); break;
    default:
        value = QString("%1 %2 %3 %4").arg(tester.currents[0]).arg(tester.currents[1]).arg(tester.currents[2]).arg(tester.currents[3]);
        break;
    }
    QTEST(value, "value");
}

void TestSELTAAutotester::passingRun()
{
    // The scenario has to be in place before the run starts talking to the stand.
    QVERIFY(StandSim_LoadScenario(Selta().constData()) == 1);
    std::unique_ptr<GenericAutotester> made(CreateUnitAutotester("SELTA1", "1017", "0"));
    // Proves that the registry made the SELTA tester for this unit name, and gives access to its
    // type.
    auto* tester = dynamic_cast<SELTA_autotester*>(made.get());
    QVERIFY(tester != nullptr);
    // An empty test list leaves all ten tests selected, as the statuses below show; the empty
    // option list keeps the extra passes off.
    Select(tester, {}, {});
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(tester);
    QVERIFY(report.finished);
    // 0 stands for passed; a failed test gives 1, as failingRuns checks, and an unselected one 2,
    // as in optionPasses.
    QCOMPARE(report.statuses, (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(technician.prompts.size(), 7);
    // value() gives an empty string when there are too few prompts, so the check fails without a
    // crash.
    QCOMPARE(technician.prompts.value(2), QStringLiteral("Connect socket SELTA-DPS to M1(X4-7K) and X8 then press OK."));
    QCOMPARE(report.Section(kPower).value(1), QStringLiteral("Parameters: supply voltage 110 volt."));
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).value(1), QStringLiteral("75 volt | BSELTA1 | BSELTA1 | 1.20 | DeviceName match"));
    // The columns after the supply are nominal with limits, measured, deviation and verdict: 48 -
    // 48 = 0, inside 46 to 51.
    QCOMPARE(Rows(report.TablesOf(kSystem).value(0)).value(1),
             QStringLiteral("75 volt | 48 (46..51) volt | 48 volt | 0 volt | Passed"));
    QCOMPARE(Rows(report.TablesOf(kCurrent).value(0)).value(1),
             QStringLiteral("75 volt | 5; 10; 15;  | 5.0; 10.0; 15.0;  / 5.0; 10.0; 15.0;  | 0.0; 0.0; 0.0;  | Passed"));
    // The deviation is measured minus set, with its sign: 9.98 - 10 = -0.02, but -9.98 - (-10) =
    // 0.02. Two verdicts close the row.
    QCOMPARE(Rows(report.TablesOf(kDps).value(0)).value(1),
             QStringLiteral("75 volt | 10; 700; 1500; -10; -700; -1500;  | 9.98; 700.01; 1499.95; -9.98; -700.01; -1500;  | "
                            "-0.02; 0.01; -0.05; 0.02; -0.01; 0;  | Passed | Passed"));
    // One row per amplitude channel. The low channel row carries two sets of readings parted by a
    // slash, and so two sets of deviations.
    QCOMPARE(Rows(report.TablesOf(kSine).value(0)).mid(1),
             (QStringList{"75 volt | (Hi amplitude channel) 50; 100; 150 | 50; 100; 150 | 0; 0; 0 | Passed",
                          "75 volt | (Low amplitude channel) 50; 100; 150 | 50; 100; 150 / 50; 100; 150 | "
                          "0; 0; 0 / 0; 0; 0 | Passed"}));
    QCOMPARE(Rows(report.TablesOf(kFuel).value(0)).value(1),
             QStringLiteral("75 volt | 9 (8..13) volt | 9 volt | 0 volt | Online | Passed"));
    // The nominal value is also the lower limit, so 5.0 V passes with a deviation of 0.5 V.
    QCOMPARE(Rows(report.TablesOf(kOneWire).value(0)).value(1),
             QStringLiteral("75 volt | 4.5 (4.5..5.5) volt | 5.0 volt | 0.5 volt | Online | Passed"));
    // One column holds the four values set, the next three hold the readings of the three inputs,
    // and the last holds the deviations.
    QCOMPARE(Rows(report.TablesOf(kResist).value(0)).value(1),
             QStringLiteral("75 volt | 80; 100; 120; 140 | 80; 100; 120; 140 | 80; 100; 120; 140 | 80; 100; 120; 140 | "
                            "0; 0; 0; 0 | Passed"));
    // Model 1 checks its lines at 40 V, three threshold pairs, one group.
    QVERIFY(report.status.contains("green: Test at supply voltage of 40 volt."));
    QCOMPARE(report.TablesOf(kLogic).size(), 3);
    QCOMPARE(report.Section(kLogic).last(), QStringLiteral("Test result: test passed."));
}

void TestSELTAAutotester::optionPasses()
{
    QVERIFY(StandSim_LoadScenario(Selta().constData()) == 1);
    SELTA_autotester tester("BSELTA1", "1017");
    Select(&tester, {kCurrent, kFuel, kLogic}, {kBothCurrent, kBothFuel, kBothLogic});
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    // Each option adds a second pass with its own prompt, so three tests ask six times, in the
    // order of the test list.
    QCOMPARE(technician.prompts,
             (QStringList{"Connect socket SELTA-ISEN to M1(X3-7K) and X14 then press OK.",
                          "Connect socket SELTA-ISEN to M1(X3-7K) and X15 then press OK.",
                          "Connect socket M1(X4-7K) to X6 then press OK.", "Connect socket M1(X4-7K) to X7 then press OK.",
                          "Connect socket TIVEN-M3 to X4 then press OK.", "Connect socket TIVEN-M3 to X5 then press OK."}));
    // mid(2) leaves out the section's first two entries; what remains is a title and a table for
    // each pass.
    QCOMPARE(report.Section(kCurrent).mid(2), (QStringList{"Testing channels 1, 3", "<table>", "Testing channels 2, 4", "<table>"}));
    QCOMPARE(report.Section(kFuel).mid(2), (QStringList{"Testing socket X6", "<table>", "Testing socket X7", "<table>"}));
    // Three threshold pairs for each of the two groups, against three tables in a run without the
    // option.
    QCOMPARE(report.TablesOf(kLogic).size(), 6);
    // The three selected tests stand at places 3, 4 and 9 with status 0; the other seven were not
    // selected and give 2.
    QCOMPARE(report.statuses, (QList<int>{2, 2, 2, 0, 0, 2, 2, 2, 2, 0}));
}

void TestSELTAAutotester::socketPromptInTheTechniciansLanguage_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QStringList>("prompts");
    // The sockets' words in the prompt's language; the cable's name in Latin letters in English.
    QTest::newRow("English") << false
                             << QStringList{"Connect socket SELTA-DPS to M1(X4-7K) and X8 then press OK.",
                                            "Connect socket TIVEN-M3 to X4 then press OK.",
                                            "Connect socket TIVEN-M3 to X5 then press OK."};
    // The cable's name changes from SELTA-DPS to SELTA-ДПС, while TIVEN-M3 and the socket numbers
    // are the same in both languages.
    QTest::newRow("Russian") << true
                             << QStringList{"Подключите разъём SELTA-ДПС к М1(X4-7K) и X8 и нажмите ОК.",
                                            "Подключите разъём TIVEN-M3 к X4 и нажмите ОК.",
                                            "Подключите разъём TIVEN-M3 к X5 и нажмите ОК."};
}

void TestSELTAAutotester::socketPromptInTheTechniciansLanguage()
{
    QFETCH(bool, russian);
    QVERIFY(StandSim_LoadScenario(Selta().constData()) == 1);
    // Declared before the tester, so it is there when the tester is built and is destroyed only
    // after it.
    const testsupport::RussianTexts texts(russian);
    // Without this check a translation that failed to load would look like a wrong prompt.
    QVERIFY(texts.Loaded());
    SELTA_autotester tester("BSELTA1", "1017");
    const QStringList names = tester.GetTestNames();
    const QStringList optionNames = tester.GetOptionNames();
    QList<bool> tests;
    // Picked by place, as the names may be translated here and the English constants would not
    // match them: 5 is the DPS test, 9 the logic test.
    for (int i = 0; i < names.size(); ++i)
        tests << (i == 5 || i == 9);
    QList<bool> options;
    // Option 3 tests both logic groups and so brings the two TIVEN-M3 prompts, for X4 and X5.
    for (int i = 0; i < optionNames.size(); ++i)
        options << (i == 3);
    tester.ApplySelection(tests, options);
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QTEST(technician.prompts, "prompts");
}

void TestSELTAAutotester::failingRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("row");
    // Built with Scenario directly, since Selta already sets powerW to 12 and the field would
    // appear twice. The row shows 50.1 W against 40 W, which is 125%.
    QTest::newRow("power") << Scenario("SELTA", "selta", 1017, "SELTA1", "\"powerW\": 50.0") << kPower
                           << "Power consumption | 40 Watt | 50.1 Watt | 125% | Failed";
    // Just under the lower limit of 46 V; the deviation counts from the nominal 48 V: 45.9 - 48 =
    // -2.1.
    QTest::newRow("system voltage") << Selta("\"systemVolts\": 45.9") << kSystem
                                    << "75 volt | 48 (46..51) volt | 45.9 volt | -2.1 volt | Failed";
    QTest::newRow("current sensors off by 1 mA") << Selta("\"currentError\": 1.0") << kCurrent
                                                 << "75 volt | 5; 10; 15;  | 6.0; 11.0; 16.0;  / 6.0; 11.0; 16.0;  | "
                                                    "1.0; 1.0; 1.0;  | Failed";
    // Only sensor B answers. The supply reading is good, so the failure comes from the Offline
    // state alone.
    QTest::newRow("fuel sensor A silent") << Selta("\"fuelSensors\": \"B\"") << kFuel
                                          << "75 volt | 9 (8..13) volt | 9 volt | 0 volt | Offline | Failed";
    // The frequencies and deviations equal those of the passing run; the drifting counter alone
    // turns both verdicts to Failed.
    QTest::newRow("DPS counter drifts") << Selta("\"dpsCounterDrift\": 3") << kDps
                                        << "75 volt | 10; 700; 1500; -10; -700; -1500;  | 9.98; 700.01; 1499.95; -9.98; "
                                           "-700.01; -1500;  | -0.02; 0.01; -0.05; 0.02; -0.01; 0;  | Failed | Failed";
    // The scale multiplies each frequency: 50 x 1.3 = 65, 100 x 1.3 = 130, 150 x 1.3 = 195, so the
    // deviation grows with it.
    QTest::newRow("sine measured high") << Selta("\"frequencyScale\": 1.3") << kSine
                                        << "75 volt | (Hi amplitude channel) 50; 100; 150 | 65; 130; 195 | 15; 30; 45 | Failed";
    // The device answers and is Online, yet 4.4 V lies 0.1 V under the limit and fails the test.
    QTest::newRow("1-Wire supply low") << Selta("\"oneWireVolts\": 4.4") << kOneWire
                                       << "75 volt | 4.5 (4.5..5.5) volt | 4.4 volt | -0.1 volt | Online | Failed";
    QTest::newRow("resistances off") << Selta("\"resistanceError\": 10") << kResist
                                     << "75 volt | 80; 100; 120; 140 | 90; 110; 130; 150 | 90; 110; 130; 150 | "
                                        "90; 110; 130; 150 | 10; 10; 10; 10 | Failed";
    // With the lines stuck each one reads 0 in the level row. The row itself has no verdict, so
    // the failure shows in the status.
    QTest::newRow("logic lines stuck") << Selta("\"logicStuck\": true") << kLogic
                                       << "Level at 40 V. | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0";
}

void TestSELTAAutotester::failingRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, test);
    QFETCH(QString, row);
    QVERIFY(StandSim_LoadScenario(scenario.constData()) == 1);
    SELTA_autotester tester("BSELTA1", "1017");
    // Only the test under check is selected, so a status of 1 can come from no other.
    Select(&tester, {test}, {});
    autotestfixture::PromptCatcher technician(nullptr, QMessageBox::Ok);
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QVERIFY(report.statuses.contains(1));
    // Looks in the test's first table for the whole row and prints all its rows on a mismatch, so
    // the log shows what was reported.
    QVERIFY2(Rows(report.TablesOf(test).value(0)).contains(row), qPrintable(Rows(report.TablesOf(test).value(0)).join('\n')));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestSELTAAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_selta_autotester.moc"
