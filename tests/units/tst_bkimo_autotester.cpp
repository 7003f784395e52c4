// The BKIMO automatic tester, which no registry row creates: the registry says the unit type has no
// automatic test, while the class built directly lists its power and CAN tests and the range option,
// reads its values fields, runs on the simulated stand, and has its titles in Russian.
#include "units/bkimo/bkimo_autotester.h"
#include "framework/unitregistry.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/withoutwindows.h"
#include "units/unitpackages.h"

#include <QTranslator>

using namespace unitrun;

namespace {

// Source texts of the titles, compared while no translator is installed; the first two also find
// the tests' tables in the report.
const char kPower[] = "Power consumption test.";
const char kCan[] = "CAN bus exchange test.";
const char kRange[] = "Input voltage range check.";

} // namespace

// Approaches the tester from two sides: the registry, which knows the unit names but has no
// function to create a tester, and the class itself, built with a unit name and a serial number.
// The direct objects are checked for their lists and limits, for how ParseValues changes their
// state, and in one whole run where a scenario is loaded, Select chooses the options and Run
// returns the report. The last test installs a translator around the construction.
class TestBKIMOAutotester : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    // The lookups below need the registry rows, so the packages are registered once before the
    // first test.
    void initTestCase() { RegisterUnitPackages(); }

    void noTesterThroughTheRegistry_data();
    void noTesterThroughTheRegistry();
    void builtDirectly();
    void valuesFields_data();
    void valuesFields();
    void runOnTheStand();
    void russianTitles();
};

void TestBKIMOAutotester::noTesterThroughTheRegistry_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("BKIMO2") << "BKIMO2";
    QTest::newRow("BKIMOW") << "BKIMOW";
}

void TestBKIMOAutotester::noTesterThroughTheRegistry()
{
    QFETCH(QString, unit);
    // Rows are found by prefix: BKIMO2 and BKIMOW both lead to the one with the prefix BKIMO.
    const AutotesterEntry* row = FindAutotesterEntry(unit);
    QVERIFY(row != nullptr);
    QCOMPARE(QString::fromLatin1(row->prefix), QStringLiteral("BKIMO"));
    // A row can create a tester through either pointer. With both null CreateUnitAutotester
    // returns null, which a caller has to check.
    QVERIFY(row->create == nullptr && row->createWithText == nullptr);
    QVERIFY(CreateUnitAutotester(unit, "1009", "") == nullptr);
    QCOMPARE(DeviceNotSupportedText(), QStringLiteral("Error: the device is not supported."));
    // The windows are there.
    QVERIFY(FindDialogEntry(unit)->create != nullptr);
}

void TestBKIMOAutotester::builtDirectly()
{
    BKIMO_autotester tester("BKIMO2", "1009");
    QCOMPARE(tester.GetTestNames(), (QStringList{kPower, kCan}));
    QCOMPARE(tester.GetOptionNames(), QStringList{kRange});
    // These limits are the base of the percentages in the stand run: 5 of 10 watts is 50%, and 100
    // of 196 mA is 51%.
    QCOMPARE(tester.testPowerConsumption.row.limits.maxWatts, 10.0);
    QCOMPARE(tester.testPowerConsumption.row.limits.maxMilliamps, 196.0);
    QVERIFY(tester.testInputVoltageRange.isOption && tester.testInputVoltageRange.selected);
    // The four placeholders are not listed, have no name and would end a run.
    for (GenericAutotester::GenericAutotestActivity* activity : std::initializer_list<GenericAutotester::GenericAutotestActivity*>{
             &tester.testKbSupply, &tester.testKbInterface, &tester.testDisplay, &tester.testSound}) {
        QVERIFY(activity->name.isEmpty() && activity->owner == nullptr);
        // Run returning false is what ends a run, so adding one of these to the list as it stands
        // would stop the tests after it.
        QVERIFY(!activity->Run());
    }
}

void TestBKIMOAutotester::valuesFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // value ok h m s / d m y, from a state of 9 1 9 9 9 / 9 9 9
    // The fields are split at blanks: a value, the OK word, three numbers with colons and three
    // with slashes.
    QTest::newRow("all four fields") << "5.0 OK 12:30:45 01/02/24 " << "5 1 12 30 45 / 1 2 24";
    // Just the first field is present, so everything after the value keeps its starting state.
    QTest::newRow("BKIMO values text") << "12.3 " << "12.3 1 9 9 9 / 9 9 9";
    // The word is case-sensitive: "ok" clears the flag. With a single colon the 7 is stored, while
    // the 8 is dropped and the second number stays 9.
    QTest::newRow("one colon sets the first number") << "1 ok 7:8 " << "1 0 7 9 9 / 9 9 9";
    QTest::newRow("no separator") << "1 OK 78 3 " << "1 1 9 9 9 / 9 9 9";
    // The third part is all that follows the second colon, "3:4", which is no number and gives 0.
    QTest::newRow("third part runs to the end") << "0 OK 1:2:3:4 " << "0 1 1 2 0 / 9 9 9";
    QTest::newRow("field without its blank") << "7 OK" << "7 1 9 9 9 / 9 9 9";
}

void TestBKIMOAutotester::valuesFields()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    BKIMO_autotester tester("BKIMO2", "1009");
    // The starting values differ from what the fields would set, so a 9 in the result means a
    // number was not touched. The flag starts true, so a 0 there shows that the word was read and
    // refused.
    tester.measuredValue = 9;
    tester.okFlag = true;
    for (uint& n : tester.colonNumbers)
        n = 9;
    for (uint& n : tester.slashNumbers)
        n = 9;
    tester.ParseValues(text);
    // One text holds the whole state, so a failure shows all eight values together. The value is
    // printed in its short form, 5.0 as 5.
    QCOMPARE(QString("%1 %2 %3 %4 %5 / %6 %7 %8")
                 .arg(tester.measuredValue)
                 .arg(tester.okFlag ? 1 : 0)
                 .arg(tester.colonNumbers[0])
                 .arg(tester.colonNumbers[1])
                 .arg(tester.colonNumbers[2])
                 .arg(tester.slashNumbers[0])
                 .arg(tester.slashNumbers[1])
                 .arg(tester.slashNumbers[2]),
             read);
}

void TestBKIMOAutotester::runOnTheStand()
{
    QVERIFY(StandSim_LoadScenario(Scenario("BKIMO", "bkimo", 1009, "BKIMO2", "\"powerW\": 5.0").constData()) == 1);
    BKIMO_autotester tester("BKIMO2", "1009");
    // The empty list runs both tests, and the range option adds the supply steps of 46 and 51
    // volts before 48.
    Select(&tester, {}, {kRange});
    const Report report = Run(&tester);
    QVERIFY(report.finished);
    QCOMPARE(report.statuses, (QList<int>{0, 0}));
    // mid(1) drops the header row, and joining the rows makes a failure show the complete table.
    QCOMPARE(Rows(report.TablesOf(kPower).value(0)).mid(1).join('\n'),
             QStringList({"Power consumption | 10 Watt | 5 Watt | 50% | Passed",
                          "Current consumption | 196 mA | 100 mA | 51% | Passed"})
                 .join('\n'));
    // One row per supply step, in the order the voltages are set; the unit has to answer with its
    // own name at each.
    QCOMPARE(Rows(report.TablesOf(kCan).value(0)).mid(1),
             (QStringList{"46 volt | BKIMO2 | BKIMO2 | 1.20 | DeviceName match",
                          "51 volt | BKIMO2 | BKIMO2 | 1.20 | DeviceName match",
                          "48 volt | BKIMO2 | BKIMO2 | 1.20 | DeviceName match"}));
    QVERIFY(testsupport::SupplyIsOff());
}

void TestBKIMOAutotester::russianTitles()
{
    QTranslator translator;
    QVERIFY(translator.load(":/translations/main_ru.qm"));
    // The translator has to be in place before the tester is built, because the titles are
    // translated in its construction.
    QCoreApplication::installTranslator(&translator);
    BKIMO_autotester tester("BKIMO2", "1009");
    // Removed before the titles are read: they still come out in Russian, so the tester stores the
    // translated texts and a later change of language does not reach it.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(tester.GetTestNames(),
             (QStringList{"Проверка потребляемой мощности.", "Проверка обмена по шине CAN."}));
    QCOMPARE(tester.GetOptionNames(), QStringList{"Проверка диапазона напряжений питания."});
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBKIMOAutotester, "the test's thread runs the tester as its own thread does")
#include "tst_bkimo_autotester.moc"
