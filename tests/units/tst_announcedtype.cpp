// A passed report certifies a unit as the tested type. The run judges the name the unit gives when it
// is connected: a unit that names itself as another type (another family, or another model of the
// family) gets no verdict at all, whichever tests were selected, and the run ends before its first
// test with both names in the window and the report. A unit that names its family alone is the tested
// type as far as its name tells. The CAN exchange test judges the name by the same rule at every
// supply step. A tester that does not identify the unit leaves the CAN test (where it is selected)
// the only guard; a unit that never answers, whose name cannot be read or reads empty, gets no
// verdict. The unit's supply is off after every run.
#include "framework/autotestdialog.h"
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/shard.h"
#include "units/unitpackages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace unitrun;

namespace {

const char kCanTest[] = "CAN bus exchange test.";
const char kPowerTest[] = "Power consumption test.";

// The tester's test whose name holds the text; "" when it lists none.
QString TestOf(GenericAutotester* tester, const char* text)
{
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(QLatin1String(text)))
            return name;
    }
    return QString();
}

// The built-in bench's unit of that serial number.
QJsonObject BuiltInUnit(int serial)
{
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        if (value.toObject().value(QStringLiteral("serial")).toInt() == serial)
            return value.toObject();
    }
    return {};
}

QString EndLine(const QString& announced, const QString& tested)
{
    return "Error: the unit names itself " + announced + ", not the tested type " + tested + "; no test is run.";
}

// What a run that ended at the connection shows: the reason in the window and the report, no test
// begun and none with a verdict, neither a passed nor a failed word anywhere in the saved report, the
// supply off. announced "--": the name read told no type.
void CheckEndedAtConnection(GenericAutotester* tester, const Report& report, const QString& announced)
{
    const bool unread = announced == "--";
    const QString reason = unread ? "Error: The unit with serial number " + QString::number(tester->serial)
                                        + " answered, but its name could not be read. No test is run."
                                  : EndLine(announced, tester->deviceType);
    const QString all = report.lines.join('\n') + "\n" + report.status.join('\n');
    QCOMPARE(tester->RunOutcome(),
             unread ? GenericAutotester::Outcome::NameUnread : GenericAutotester::Outcome::AnotherUnitType);
    for (const QString& line : report.lines)
        QVERIFY2(!line.startsWith("# "), qPrintable(all));
    for (int status : report.statuses)
        QCOMPARE(status, 2);
    QVERIFY2(report.lines.contains(reason), qPrintable(all));
    QVERIFY2(report.lines.contains("Overall test result: no verdict."), qPrintable(all));
    QVERIFY2(report.status.contains("red: " + reason), qPrintable(all));
    QVERIFY2(!report.status.join('\n').contains("Connected to the unit."), qPrintable(all));
    const QString html = report.html.join('\n');
    QVERIFY2(html.contains(reason), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String("test passed")) && !html.contains(QLatin1String("test failed")),
             qPrintable(html));
}

// The bench unit of every tester row that has a CAN exchange test, with its entry in its scenario.
struct CanTestUnit {
    const AutotesterEntry* row = nullptr;
    benchunits::BenchUnit unit;
    QJsonObject json;
};
QList<CanTestUnit> CanTestUnits()
{
    QList<CanTestUnit> units;
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        const std::unique_ptr<GenericAutotester> tester(
            CreateUnitAutotester(unit->name, unit->SerialText(), unit->NodeIdText()));
        if (tester == nullptr || TestOf(tester.get(), kCanTest).isEmpty())
            continue;
        units.append({row, *unit, benchunits::UnitJson(*unit)});
    }
    return units;
}

// Runs the CAN test alone on the bench; the tester is left for the caller to inspect.
Report RunCanTestAlone(std::unique_ptr<GenericAutotester>* tester, const QString& type, const QString& serial,
                       const QString& nodeId, const QByteArray& bench)
{
    if (StandSim_LoadScenario(bench.constData()) != 1)
        return {};
    tester->reset(CreateUnitAutotester(type, serial, nodeId));
    if (*tester == nullptr)
        return {};
    Select(tester->get(), {TestOf(tester->get(), kCanTest)}, {});
    return Run(tester->get(), 120000);
}

} // namespace

class TestAnnouncedType : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void runHoldsTheUnitToItsType_data();
    void runHoldsTheUnitToItsType();
    void savedReportOfAnotherType();
    void everyCanTestJudgesTheName_data();
    void everyCanTestJudgesTheName();
    void aUnitThatDoesNotSayWhatItIsGetsNoVerdict_data();
    void aUnitThatDoesNotSayWhatItIsGetsNoVerdict();
};

void TestAnnouncedType::runHoldsTheUnitToItsType_data()
{
    QTest::addColumn<QString>("type");      // as the main window hands it to the registry
    QTest::addColumn<int>("serial");        // the built-in unit on the bench
    QTest::addColumn<QString>("renamed");   // the name it gives instead of its own; "" for its own
    QTest::addColumn<bool>("canSelected");  // the CAN test ticked besides the power test
    QTest::addColumn<QString>("announced"); // as the reason line spells it ("--": no name); "" when the tests run
    QTest::addColumn<int>("canStatus");     // 0 passed, 1 failed, 2 not run
    QTest::addColumn<QString>("canCells");  // the actual name and the result of every CAN row

    for (const bool can : {true, false}) {
        const QString ticked = can ? ", CAN test ticked" : ", CAN test unticked";
        const int passed = can ? 0 : 2;
        // BGARN21 chosen at the bench's BGARN22 unit (1001), and that unit under other names.
        QTest::newRow(qPrintable("BGARN21: itself" + ticked))
            << "BGARN21" << 1001 << "BGARN21" << can << "" << passed << "BGARN21 | DeviceName match";
        QTest::newRow(qPrintable("BGARN21: another type" + ticked))
            << "BGARN21" << 1001 << "BHUMRA3" << can << "BHUMRA3" << 2 << "";
        QTest::newRow(qPrintable("BGARN21: another model, the bench's BGARN22" + ticked))
            << "BGARN21" << 1001 << "" << can << "BGARN22" << 2 << "";
        QTest::newRow(qPrintable("BGARN21: the family alone" + ticked))
            << "BGARN21" << 1001 << "BGARN" << can << "" << passed << "BGARN | DeviceName - no match";
        // The name loses its dashes: "--" is no name, which tells no type: no test runs.
        QTest::newRow(qPrintable("BGARN21: no name" + ticked))
            << "BGARN21" << 1001 << "--" << can << "--" << 2 << "";
        // A family whose units name themselves without the stand side's "B".
        QTest::newRow(qPrintable("GLIMB1: itself" + ticked))
            << "GLIMB1" << 1022 << "" << can << "" << passed << "BGLIMB1 | DeviceName match";
        QTest::newRow(qPrintable("GLIMB1: another type" + ticked))
            << "GLIMB1" << 1022 << "GLIMD1" << can << "BGLIMD1" << 2 << "";
        QTest::newRow(qPrintable("GLIMB1: another model" + ticked))
            << "GLIMB1" << 1022 << "GLIMB2" << can << "BGLIMB2" << 2 << "";
        // The bench's unit that answers its identification with its family alone.
        QTest::newRow(qPrintable("GLIMB1: the family alone, the bench's GLIMB" + ticked))
            << "GLIMB1" << 1036 << "" << can << "" << passed << "BGLIMB | DeviceName - no match";
        QTest::newRow(qPrintable("GLIMB1: no name" + ticked))
            << "GLIMB1" << 1022 << "--" << can << "--" << 2 << "";
    }
    // TROVA's power-only tester does not identify the unit: whatever name the unit would give, it
    // powers it and judges the power alone (its units give it no name to judge).
    QTest::newRow("TROVA1: itself") << "TROVA1" << 1000 << "" << false << "" << 2 << "";
    QTest::newRow("TROVA1: another type, the bench's BGARN22") << "TROVA1" << 1001 << "" << false << "" << 2 << "";
    QTest::newRow("TROVA1: another model") << "TROVA1" << 1000 << "TROVA2" << false << "" << 2 << "";
    QTest::newRow("TROVA1: the family alone") << "TROVA1" << 1000 << "TROVA" << false << "" << 2 << "";
    QTest::newRow("TROVA1: no name") << "TROVA1" << 1000 << "--" << false << "" << 2 << "";
}

void TestAnnouncedType::runHoldsTheUnitToItsType()
{
    // The shares: this table in the first, the saved report in the second, the units of the two
    // tables of every CAN test in turn.
    if (!testsupport::InThisShard(0))
        QSKIP("another share's");
    QFETCH(QString, type);
    QFETCH(int, serial);
    QFETCH(QString, renamed);
    QFETCH(bool, canSelected);
    QFETCH(QString, announced);
    QFETCH(int, canStatus);
    QFETCH(QString, canCells);

    const QJsonObject json = BuiltInUnit(serial);
    QVERIFY(!json.isEmpty());
    const benchunits::BenchUnit unit =
        renamed.isEmpty() ? benchunits::FromJson(json) : benchunits::Renamed(json, renamed);
    QVERIFY(StandSim_LoadScenario(unit.scenario.isEmpty() ? kDefaultScenario : unit.scenario.constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(type, unit.SerialText(), unit.NodeIdText()));
    QVERIFY(tester != nullptr);
    const QString power = TestOf(tester.get(), kPowerTest);
    const QString can = TestOf(tester.get(), kCanTest);
    QVERIFY(!power.isEmpty());
    QCOMPARE(can.isEmpty(), type.startsWith("TROVA"));
    Select(tester.get(), canSelected ? QStringList{power, can} : QStringList{power}, {});
    const Report report = Run(tester.get(), 120000);
    QVERIFY(report.finished);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));

    if (!announced.isEmpty()) {
        CheckEndedAtConnection(tester.get(), report, announced);
        return;
    }
    const QString why = report.lines.join('\n') + "\n" + report.status.join('\n');
    QVERIFY2(tester->RunOutcome() == GenericAutotester::Outcome::Completed, qPrintable(why));
    const QStringList names = tester->GetTestNames();
    QVERIFY2(report.statuses.value(names.indexOf(power)) == 0, qPrintable(why));
    if (!can.isEmpty())
        QVERIFY2(report.statuses.value(names.indexOf(can)) == canStatus, qPrintable(why));
    QVERIFY2(report.Section(power).contains("Result: test passed."), qPrintable(why));
    if (canStatus != 2) {
        const QList<ORVTable> tables = report.TablesOf(can);
        QCOMPARE(tables.size(), 1);
        const QStringList rows = Rows(tables.first()).mid(1);
        QVERIFY(!rows.isEmpty());
        for (const QString& row : rows)
            QCOMPARE(row.section(" | ", 2, 2) + " | " + row.section(" | ", 4, 4), canCells);
        QVERIFY2(report.Section(can).contains(canStatus == 0 ? "Result: test passed." : "Result: test failed."),
                 qPrintable(why));
    }
    // The saved report tells a failed test.
    const QString html = report.html.join('\n');
    QCOMPARE(html.contains(QLatin1String("test failed")), canStatus == 1);
}

void TestAnnouncedType::savedReportOfAnotherType()
{
    if (!testsupport::InThisShard(1))
        QSKIP("another share's");
    // The bench's BGARN22 unit with BGARN21 chosen, the power test alone ticked and the report saved
    // by itself: the saved report names the unit's own type and passes nothing.
    autotestfixture::Settings().setValue("AutoSaveReport", true);
    QVERIFY(StandSim_LoadScenario(kDefaultScenario) == 1);
    QList<bool> tests;
    {
        const std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester("BGARN21", "1001", "11"));
        QVERIFY(tester != nullptr);
        for (const QString& name : tester->GetTestNames())
            tests << name.contains(QLatin1String(kPowerTest));
    }
    AutoTestDialog window("BGARN21", "1001", "11", "fw", tests, {});
    const auto lines = [&window] { return EventLines(&window); };
    QVERIFY2(QTest::qWaitFor([&] { return lines().contains("Report saved."); }, 60000), qPrintable(lines().join('\n')));
    const QString reason = EndLine("BGARN22", "BGARN21");
    QVERIFY2(lines().contains(reason), qPrintable(lines().join('\n')));
    QVERIFY(!window.RunPassed());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));

    QFile saved("Reports/BGARN/BGARN21/BGARN21_1001.html");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(saved.readAll());
    QVERIFY2(html.contains(reason), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String("test passed")), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String(kPowerTest)), qPrintable(html));
}

void TestAnnouncedType::everyCanTestJudgesTheName_data()
{
    QTest::addColumn<QString>("type");      // the name the tester is made for (as the main window hands it)
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QByteArray>("bench");  // the scenario with the unit on it
    QTest::addColumn<QString>("shown");     // the name the CAN table or the reason line shows
    QTest::addColumn<QString>("result");    // "match", "family" or "another type"

    int testers = 0;
    for (const CanTestUnit& entry : CanTestUnits()) {
        const AutotesterEntry* row = entry.row;
        const benchunits::BenchUnit* unit = &entry.unit;
        const QJsonObject& json = entry.json;
        ++testers;
        QVERIFY2(!json.isEmpty(), qPrintable(unit->name));
        if (!testsupport::InThisShard(testers - 1))
            continue;
        // The units of the rows that put a "B" in front name themselves without it.
        const QString b = row->flag != 0 ? "B" : "";
        const QString family = QString::fromLatin1(row->prefix);
        // Another type of the bench: a BGARN22 answering a BHUMRA3 test, as at a bench where the
        // technician chose the wrong type.
        const QString other = unit->name.startsWith(QLatin1String("BGARN")) ? "BHUMRA3" : "BGARN22";
        const auto add = [&](const QString& what, const QString& name, const QString& shown, const char* result) {
            QTest::newRow(qPrintable(unit->name + ", " + what))
                << unit->name << unit->SerialText() << unit->NodeIdText()
                << benchunits::Renamed(json, name).scenario << shown << result;
        };
        add("its own name", unit->name, b + unit->name, "match");
        add("its family alone", family, b + family, "family");
        add("named " + other, other, other, "another type");
    }
    // Every family with a CAN exchange test (BGARN, BHUMRA, the GLIM twins, TIVEN, SELTA ...).
    QVERIFY2(testers >= 15, qPrintable(QString::number(testers)));
}

void TestAnnouncedType::everyCanTestJudgesTheName()
{
    QFETCH(QString, type);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(QByteArray, bench);
    QFETCH(QString, shown);
    QFETCH(QString, result);

    std::unique_ptr<GenericAutotester> tester;
    const Report report = RunCanTestAlone(&tester, type, serial, nodeId, bench);
    QVERIFY(tester != nullptr);
    const QString can = TestOf(tester.get(), kCanTest);
    QVERIFY(report.finished);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));

    // A tester that skips the identification leaves the judgement to its CAN test.
    const bool ends = result == "another type" && !tester->skipIdentification;
    if (ends) {
        CheckEndedAtConnection(tester.get(), report, shown);
        return;
    }
    const bool passes = result != "another type";
    const int index = tester->GetTestNames().indexOf(can);
    const QList<ORVTable> tables = report.TablesOf(can);
    QCOMPARE(tables.size(), 1);
    const QStringList rows = Rows(tables.first()).mid(1);
    QVERIFY(!rows.isEmpty());
    const QString why = rows.join('\n') + "\n" + report.Section(can).join('\n');
    QVERIFY2(report.statuses.value(index) == (passes ? 0 : 1), qPrintable(why));
    QVERIFY2(report.Section(can).contains(passes ? "Result: test passed." : "Result: test failed."), qPrintable(why));
    for (const QString& row : rows) {
        const QStringList cells = row.split(" | ");
        QCOMPARE(cells.size(), 5);
        QCOMPARE(cells.at(2), shown);
        QCOMPARE(cells.at(4), result == "match" ? QStringLiteral("DeviceName match") : QStringLiteral("DeviceName - no match"));
    }
    if (!passes)
        QVERIFY2(!report.html.join('\n').contains(QLatin1String("test passed")), qPrintable(report.html.join('\n')));
}

void TestAnnouncedType::aUnitThatDoesNotSayWhatItIsGetsNoVerdict_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<bool>("silent");      // silent on CAN, else only its name's read aborted
    QTest::addColumn<QByteArray>("bench");

    int testers = 0;
    for (const CanTestUnit& entry : CanTestUnits()) {
        ++testers;
        if (!testsupport::InThisShard(testers - 1))
            continue;
        // Silent on CAN; its name's read aborted; its name object all blanks (it reads empty).
        for (const char* how : {"silent", "its name unread", "its name of blanks"}) {
            const bool silent = qstrcmp(how, "silent") == 0;
            QJsonObject json = entry.json;
            QVERIFY2(!json.isEmpty(), qPrintable(entry.unit.name));
            if (silent)
                json.insert(QStringLiteral("silent"), true);
            else
                json.insert(QStringLiteral("deviceName"), QString(qstrcmp(how, "its name unread") == 0 ? "" : "        "));
            QTest::addRow("%s, %s", qPrintable(entry.unit.name), how)
                << entry.unit.name << entry.unit.SerialText() << entry.unit.NodeIdText() << silent
                << benchunits::FromJson(json, true).scenario;
        }
    }
    QVERIFY2(testers >= 15, qPrintable(QString::number(testers)));
}

// A unit that never answers on CAN is, to the connection, no unit with that serial number, whether
// it searched or was given the node. One that answers the search (or, given its node, the search's
// query that confirms it) but whose name cannot be read, or reads empty, did not say what it is: the
// run says so with the words the main window says of the same reply. A tester that identifies the unit
// ends the run before its first test either way (the tests would judge whatever unit stands there);
// one that skips the identification leaves it to its CAN test, which fails.
void TestAnnouncedType::aUnitThatDoesNotSayWhatItIsGetsNoVerdict()
{
    QFETCH(QString, type);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(bool, silent);
    QFETCH(QByteArray, bench);

    std::unique_ptr<GenericAutotester> tester;
    const Report report = RunCanTestAlone(&tester, type, serial, nodeId, bench);
    QVERIFY(tester != nullptr);
    QVERIFY(report.finished);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    const QString all = report.lines.join('\n') + "\n" + report.status.join('\n');
    const QString html = report.html.join('\n');
    QVERIFY2(!html.contains(QLatin1String("test passed")) || tester->skipIdentification, qPrintable(html));
    if (tester->skipIdentification) {
        const int index = tester->GetTestNames().indexOf(TestOf(tester.get(), kCanTest));
        QVERIFY2(report.statuses.value(index) == 1, qPrintable(all));
        return;
    }
    const bool noUnit = silent;
    const QString reason = noUnit ? "Error: no unit with serial number " + serial + " answered; no test is run."
                                  : "Error: The unit with serial number " + serial
                                        + " answered, but its name could not be read. No test is run.";
    QCOMPARE(tester->RunOutcome(),
             noUnit ? GenericAutotester::Outcome::NoUnitAnswered : GenericAutotester::Outcome::NameUnread);
    for (const QString& line : report.lines)
        QVERIFY2(!line.startsWith("# "), qPrintable(all));
    for (int status : report.statuses)
        QCOMPARE(status, 2);
    QVERIFY2(report.status.contains("red: " + reason), qPrintable(all));
    QVERIFY2(report.lines.contains("Overall test result: no verdict."), qPrintable(all));
    QVERIFY2(!all.contains(QLatin1String("Connected to the unit.")), qPrintable(all));
    QVERIFY2(html.contains(reason), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String("test failed")), qPrintable(html));
}

QTEST_MAIN(TestAnnouncedType)
#include "tst_announcedtype.moc"
