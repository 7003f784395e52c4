// Every unit type on the built-in bench is wired up end to end: its factory row (model and handler
// set) and, where the unit registry has a row for it, the window and tester its package registers.
#include "framework/autotester.h"
#include "framework/unitregistry.h"
#include "operations/unitfactory.h"
#include "standsim/defaultscenario.h"
#include "units/unitpackages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Unit types whose tester row stays without a tester: they have a manual window only.
// BFOSK: its tester exists but no registry row creates it.
const QStringList kWindowOnly = {QStringLiteral("BFELK"), QStringLiteral("BKIMO"),  QStringLiteral("BHESP"),
                                 QStringLiteral("BTARP"), QStringLiteral("BVINTA"), QStringLiteral("BMOVR"),
                                 QStringLiteral("RONK"),  QStringLiteral("BNIRT"),  QStringLiteral("BVORK"),
                                 QStringLiteral("BFOSK"), QStringLiteral("BPERVA")};

} // namespace

class TestUnitPackages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void benchUnitsAreRegistered_data();
    void benchUnitsAreRegistered();
    void registrationIsRepeatable();
};

void TestUnitPackages::benchUnitsAreRegistered_data()
{
    QTest::addColumn<QString>("unitName");
    const QJsonArray units = QJsonDocument::fromJson(kDefaultScenario).object().value("units").toArray();
    QVERIFY(!units.isEmpty());
    for (const QJsonValue& unit : units) {
        // The stand's own test cartridge serves the self test; it is no unit under test.
        if (unit.toObject().value("family").toString() == QLatin1String("cartridge"))
            continue;
        const QString name = unit.toObject().value("deviceName").toString();
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestUnitPackages::benchUnitsAreRegistered()
{
    QFETCH(QString, unitName);

    // The stand side knows the catalogue codes without a "B" (GLIM and the like) with one in front.
    const bool standName = unitName.startsWith(QLatin1Char('B')) || unitName.startsWith(QLatin1String("TROVA"));
    const UnitFactoryRow* row = FindUnitFactoryRow(standName ? unitName : QStringLiteral("B") + unitName);
    QVERIFY2(row != nullptr, "no factory row");
    QVERIFY2(row->handlers != nullptr, "the factory row names no handler set");
    QVERIFY2(row->handlers->connectLines != nullptr, "the handler set has no turn-on");

    if (const DialogEntry* window = FindDialogEntry(unitName))
        QVERIFY2(window->create != nullptr || window->createWithText != nullptr, "window row without a window");

    const AutotesterEntry* tester = FindAutotesterEntry(unitName);
    const bool windowOnly = std::any_of(kWindowOnly.begin(), kWindowOnly.end(),
                                        [&](const QString& type) { return unitName.startsWith(type); });
    if (tester != nullptr && windowOnly) {
        QVERIFY2(tester->create == nullptr && tester->createWithText == nullptr, "a tester where none is due");
    } else if (tester != nullptr) {
        QVERIFY2(tester->create != nullptr || tester->createWithText != nullptr, "tester row without a tester");
        std::unique_ptr<GenericAutotester> made(CreateUnitAutotester(unitName, QStringLiteral("1"), QStringLiteral("0")));
        QVERIFY(made != nullptr);
        QVERIFY(!made->activities.isEmpty());
    }
}

void TestUnitPackages::registrationIsRepeatable()
{
    // A second start-up registration keeps the same creators.
    const DialogEntry* before = FindDialogEntry(QStringLiteral("BGARN22"));
    QVERIFY(before != nullptr);
    const DialogCreator create = before->create;
    RegisterUnitPackages();
    QVERIFY(FindDialogEntry(QStringLiteral("BGARN22"))->create == create);
}

QTEST_MAIN(TestUnitPackages)
#include "tst_unitpackages.moc"
