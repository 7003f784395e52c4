// Every unit of the simulated stand's built-in bench passes every automatic test of its type: a new
// technician's first run on a sample unit must not look like a program or stand fault. Each unit's
// tester (through the registry, as the main window makes it) runs end to end with every test
// selected, once with no option (the main window's selection) and once with every option on; every
// test's verdict is "passed" but where the table below says otherwise (a step that judges nothing, or
// a fault the README names). The unit's supply is off at the end.
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "tests/support/shard.h"
#include "units/unitpackages.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

using namespace unitrun;

namespace {

// The verdicts other than "passed" that a built-in unit gives by design (0 passed, 1 failed, 2 no
// verdict), keyed "<unit>: <test>": the README names every fault a sample unit carries on purpose,
// and there is none today. BNESTO's CAN 2 step only asks for the adapter that its USB check uses and
// judges nothing.
const QHash<QString, int>& ExpectedOtherwise()
{
    static const QHash<QString, int> verdicts{{"BNESTO1:  9. CAN2 line check.", 2}};
    return verdicts;
}

// The units tested as another name than the one they give: a unit that names its family alone is
// tested as the catalogue type the README gives it.
QString TestedAs(const QString& unitName)
{
    static const QHash<QString, QString> names{{"GLIMB", "GLIMB1"}};
    return names.value(unitName, unitName);
}

} // namespace

class TestBuiltInUnits : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    // The clock of the environment (ORV_TIME_SCALE), which the simulated units' own clocks also
    // follow: a unit's real-time clock or GPS fix must see the waits the tester sees.
    void initTestCase() { RegisterUnitPackages(); }
    void everyTestOfEveryUnit_data();
    void everyTestOfEveryUnit();
};

void TestBuiltInUnits::everyTestOfEveryUnit_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<bool>("allOptions");

    int units = 0;
    int rows = 0;
    for (const QJsonValue& value : benchunits::BuiltInUnits()) {
        benchunits::BenchUnit unit = benchunits::FromJson(value.toObject());
        unit.name = TestedAs(unit.name);
        ++units;
        const std::unique_ptr<GenericAutotester> tester(
            CreateUnitAutotester(unit.name, unit.SerialText(), unit.NodeIdText()));
        // A type the program tests only by hand (BKIMO, BHESP, the stand's lines) has no automatic test.
        if (tester == nullptr || tester->GetTestNames().isEmpty())
            continue;
        const QString row = unit.name + " (" + unit.SerialText() + ")";
        // Every run stands alone (a fresh stand), so the shares take rows in turn.
        if (testsupport::InThisShard(rows++))
            QTest::newRow(qPrintable(row + ", no option")) << unit.name << unit.SerialText() << unit.NodeIdText() << false;
        if (!tester->GetOptionNames().isEmpty() && testsupport::InThisShard(rows++))
            QTest::newRow(qPrintable(row + ", every option"))
                << unit.name << unit.SerialText() << unit.NodeIdText() << true;
    }
    QVERIFY(units > 20);
}

void TestBuiltInUnits::everyTestOfEveryUnit()
{
    QFETCH(QString, unitName);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(bool, allOptions);

    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(unitName, serial, nodeId));
    QVERIFY(tester != nullptr);
    Select(tester.get(), {}, allOptions ? tester->GetOptionNames() : QStringList());
    // The technician at a sample unit: every question answered yes, the keys dialog started.
    autotestfixture::Technician technician(QMessageBox::Yes);

    const Report report = Run(tester.get(), 120000);
    QVERIFY(report.finished);
    QCOMPARE(tester->RunOutcome(), GenericAutotester::Outcome::Completed);

    const QStringList names = tester->GetTestNames();
    QStringList verdicts;
    QStringList expected;
    for (int i = 0; i < names.size(); ++i) {
        const QString key = unitName + ": " + names.at(i);
        verdicts << key + " = " + QString::number(report.statuses.value(i, -1));
        expected << key + " = " + QString::number(ExpectedOtherwise().value(key, 0));
    }
    // The lines of a failed test say why, for the reader of a failure.
    QString why;
    for (int i = 0; i < names.size(); ++i) {
        if (report.statuses.value(i) == ExpectedOtherwise().value(unitName + ": " + names.at(i), 0))
            continue;
        why += "\n# " + names.at(i) + "\n" + report.Section(names.at(i)).join('\n');
        for (const ORVTable& table : report.TablesOf(names.at(i)))
            why += "\n" + Rows(table).join('\n');
    }
    QVERIFY2(verdicts == expected, qPrintable(verdicts.join('\n') + why + "\nprompts: " + technician.prompts.join(" / ")));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestBuiltInUnits)
#include "tst_builtinunits.moc"
