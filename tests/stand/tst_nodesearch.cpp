// Finding a unit's node id by its serial number on the simulated stand: the gateway's LLS request and
// the 0x07E0 dialogue, for units that answer and for those that cannot be found.
#include "stand/modules/gateway.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

using testsupport::PowerUnits;

namespace {

// Three units besides the default ones' kind: one that knows LLS, one that answers only the dialogue,
// one that never answers on CAN.
const char kBench[] = R"json({
  "modules": {"1": {"name": "CANGATE", "version": [2, 3]}},
  "units": [
    {"type": "BGARN", "serial": 2001, "nodeId": 21, "deviceName": "BGARN22", "version": "2.10"},
    {"type": "BKIMO", "serial": 2002, "nodeId": 22, "deviceName": "BKIMO4", "version": "1.00", "lls": false},
    {"type": "BLORT", "serial": 2003, "nodeId": 23, "deviceName": "BLORT1", "version": "1.00", "silent": true}
  ]
})json";

enum Path { Lls, Dialogue };

// The node id found, or -1 when the search ended in a stand error.
int Search(T_M2_GatewayCAN& gateway, Path path, uint32_t serial)
{
    try {
        if (path == Lls) {
            gateway.ReadNodeIdLls(serial);
            return gateway.AnsweredNodeId();
        }
        uint8_t node = 0xFF;
        gateway.QueryNodeId(serial, &node);
        return node;
    } catch (const ORV_Exception& error) {
        if (error.address != 1)
            throw;
        return -1;
    }
}

} // namespace

Q_DECLARE_METATYPE(Path)

class TestNodeSearch : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }

    void search_data();
    void search();
};

void TestNodeSearch::search_data()
{
    QTest::addColumn<bool>("defaultBench");
    QTest::addColumn<bool>("powered");
    QTest::addColumn<Path>("path");
    QTest::addColumn<uint>("searchedBefore"); // 0: none
    QTest::addColumn<uint>("serial");
    QTest::addColumn<int>("nodeId");          // -1: stand error, 0: nobody answered
    QTest::addColumn<QByteArray>("deviceName");

    QTest::newRow("default bench, LLS") << true << true << Lls << 0u << 1001u << 11 << QByteArray("BGARN22");
    QTest::newRow("default bench, dialogue") << true << true << Dialogue << 0u << 1002u << 12 << QByteArray("BHUMRA3");
    QTest::newRow("LLS") << false << true << Lls << 0u << 2001u << 21 << QByteArray("BGARN22");
    QTest::newRow("dialogue") << false << true << Dialogue << 0u << 2001u << 21 << QByteArray("BGARN22");
    QTest::newRow("dialogue, unit without LLS") << false << true << Dialogue << 0u << 2002u << 22 << QByteArray("BKIMO4");
    QTest::newRow("LLS, unit without LLS") << false << true << Lls << 0u << 2002u << -1 << QByteArray();
    QTest::newRow("LLS, silent unit") << false << true << Lls << 0u << 2003u << -1 << QByteArray();
    QTest::newRow("dialogue, silent unit") << false << true << Dialogue << 0u << 2003u << 0 << QByteArray();
    QTest::newRow("LLS, unit not supplied") << false << false << Lls << 0u << 2001u << -1 << QByteArray();
    QTest::newRow("dialogue, unit not supplied") << false << false << Dialogue << 0u << 2001u << 0 << QByteArray();
    QTest::newRow("LLS, unknown serial") << false << true << Lls << 0u << 9999u << -1 << QByteArray();
    QTest::newRow("dialogue, unknown serial") << false << true << Dialogue << 0u << 9999u << 0 << QByteArray();
    // A unit selected by an earlier search must not answer for another serial number.
    QTest::newRow("dialogue, unknown serial after a found one")
        << false << true << Dialogue << 2001u << 9999u << 0 << QByteArray();
    QTest::newRow("dialogue, second unit after the first")
        << false << true << Dialogue << 2001u << 2002u << 22 << QByteArray("BKIMO4");
}

void TestNodeSearch::search()
{
    QFETCH(bool, defaultBench);
    QFETCH(bool, powered);
    QFETCH(Path, path);
    QFETCH(uint, searchedBefore);
    QFETCH(uint, serial);
    QFETCH(int, nodeId);
    QFETCH(QByteArray, deviceName);

    if (!defaultBench)
        QVERIFY(StandSim_LoadScenario(kBench));
    if (powered)
        PowerUnits();
    T_M2_GatewayCAN gateway;
    if (searchedBefore != 0)
        QVERIFY(Search(gateway, path, searchedBefore) > 0);

    QCOMPARE(Search(gateway, path, serial), nodeId);
    if (nodeId <= 0)
        return;

    // The node found is the unit with that serial number: its dictionary names it.
    gateway.EnableClientSdo(static_cast<uint8_t>(nodeId));
    gateway.ReadObject(0x1008, 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(gateway.ObjectData()), gateway.ObjectDataLength()), deviceName);
}

QTEST_GUILESS_MAIN(TestNodeSearch)
#include "tst_nodesearch.moc"
