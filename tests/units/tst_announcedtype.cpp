// A passed CAN exchange test certifies a unit as the tested type: for every automatic tester the unit
// registry creates that reads the unit's name over CAN, the unit of its row passes that test under
// the name it gives itself (with the "B" its family's stand name adds), and the same unit naming
// itself as another type fails it, with the name it gave in the report. The unit's supply is off.
#include "tests/support/autotesterrun.h"
#include "tests/support/benchunits.h"
#include "units/unitpackages.h"

#include <QJsonObject>

#include <memory>

using namespace unitrun;

namespace {

const char kCanTest[] = "CAN bus exchange test.";

// The tester's CAN exchange test by name; "" when it lists none.
QString CanTestOf(GenericAutotester* tester)
{
    for (const QString& name : tester->GetTestNames()) {
        if (name.contains(QLatin1String(kCanTest)))
            return name;
    }
    return QString();
}

} // namespace

class TestAnnouncedType : public autotestfixture::FolderPerTest
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void canTestHoldsTheUnitToItsType_data();
    void canTestHoldsTheUnitToItsType();
};

void TestAnnouncedType::canTestHoldsTheUnitToItsType_data()
{
    QTest::addColumn<QString>("type");      // the name the tester is made for (as the main window hands it)
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QByteArray>("bench");  // the scenario with the unit on it
    QTest::addColumn<QString>("announced"); // the name the unit gives over CAN
    QTest::addColumn<bool>("passes");

    int testers = 0;
    for (const AutotesterEntry* row : benchunits::TesterRows()) {
        const std::optional<benchunits::BenchUnit> unit = benchunits::UnitFor(row);
        if (!unit)
            continue;
        const std::unique_ptr<GenericAutotester> tester(
            CreateUnitAutotester(unit->name, unit->SerialText(), unit->NodeIdText()));
        if (tester == nullptr || CanTestOf(tester.get()).isEmpty())
            continue;
        ++testers;
        // Another type of the bench: a BGARN22 answering a BHUMRA3 test, as at a bench where the
        // technician chose the wrong type.
        const QString other = unit->name.startsWith(QLatin1String("BGARN")) ? "BHUMRA3" : "BGARN22";
        const QJsonObject json = benchunits::UnitJson(*unit);
        QVERIFY2(!json.isEmpty(), qPrintable(unit->name));
        const QByteArray own = benchunits::Renamed(json, unit->name).scenario;
        const QByteArray renamed = benchunits::Renamed(json, other).scenario;
        QTest::newRow(qPrintable(unit->name + ", its own name"))
            << unit->name << unit->SerialText() << unit->NodeIdText() << own << unit->name << true;
        QTest::newRow(qPrintable(unit->name + ", named " + other))
            << unit->name << unit->SerialText() << unit->NodeIdText() << renamed << other << false;
    }
    // Every family with a CAN exchange test (BGARN, BHUMRA, the GLIM twins, TIVEN, SELTA ...).
    QVERIFY2(testers >= 15, qPrintable(QString::number(testers)));
}

void TestAnnouncedType::canTestHoldsTheUnitToItsType()
{
    QFETCH(QString, type);
    QFETCH(QString, serial);
    QFETCH(QString, nodeId);
    QFETCH(QByteArray, bench);
    QFETCH(QString, announced);
    QFETCH(bool, passes);

    QVERIFY(StandSim_LoadScenario(bench.constData()) == 1);
    std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(type, serial, nodeId));
    QVERIFY(tester != nullptr);
    const QString can = CanTestOf(tester.get());
    Select(tester.get(), {can}, {});
    const Report report = Run(tester.get(), 120000);
    QVERIFY(report.finished);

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
        // The name the unit gave stands in the report, with the "B" of its family's stand name.
        QVERIFY2(cells.at(2).endsWith(announced), qPrintable(row));
        QCOMPARE(cells.at(4), passes ? QStringLiteral("DeviceName match") : QStringLiteral("DeviceName - no match"));
    }
    // The saved report of a unit that named itself as another type says nowhere that it passed.
    if (!passes)
        QVERIFY2(!report.html.join('\n').contains(QLatin1String("test passed")), qPrintable(report.html.join('\n')));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

QTEST_MAIN(TestAnnouncedType)
#include "tst_announcedtype.moc"
