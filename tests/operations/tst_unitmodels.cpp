// Unit models: type codes and model numbers, and the unit factory's choice of model.
#include "operations/blocks/bgarn.h"
#include "operations/blocks/bwern.h"
#include "operations/blocks/ronk.h"
#include "operations/blocktesmar.h"
#include "operations/unitfactory.h"

#include <QtTest>

#include <memory>

// Qt Test calls each _data slot first and then runs the slot of the same name once per row. The
// slots share no state: every test builds its own models, so they can run alone or in another
// order.
class TestUnitModels : public QObject
{
    Q_OBJECT

private slots:
    void extractNumber_data();
    void extractNumber();
    void factoryModels_data();
    void factoryModels();
    void ronkModel();
    void ronkSensorRequests_data();
    void ronkSensorRequests();
    void bwernSequencesAndObjects();
    void tableOrder();
};

// The number is the first run of digits only: "AB12CD34" gives 12, neither 34 nor 1234. A text
// without digits gives 0, so a caller can't tell it from a text whose number is 0.
void TestUnitModels::extractNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("number");
    QTest::newRow("two runs") << "AB12CD34" << 12u;
    QTest::newRow("after dash") << "BHUMRA-3K" << 3u;
    QTest::newRow("no digits") << "BPALOR" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("leading digits") << "007X" << 7u;
}

void TestUnitModels::extractNumber()
{
    QFETCH(QString, text);
    QFETCH(uint, number);
    QCOMPARE(BlockTESMAR::ExtractNumber(text), number);
}

void TestUnitModels::factoryModels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<QString>("type");   // empty: no model
    QTest::addColumn<uint>("model");
    // The node id given where the row keeps it, otherwise 0. In rows with an empty type this
    // column and the model number are not compared.
    QTest::addColumn<int>("modelNodeId");

    QTest::newRow("BGARN22") << "BGARN22" << 5 << "BGARN" << 22u << 5;
    QTest::newRow("BGARN without number") << "BGARN" << 5 << "BGARN" << 0u << 5;
    QTest::newRow("BHUMRA-3K") << "BHUMRA-3K" << 4 << "BHUMRA" << 3u << 4;
    QTest::newRow("BPALOR without digits") << "BPALORX" << 4 << "BPALOR" << 0u << 4;
    QTest::newRow("BZELMA4 uses the BMERK model") << "BZELMA4" << 3 << "BZELMA" << 4u << 3;
    QTest::newRow("BMERK12") << "BMERK12" << 3 << "BMERK" << 12u << 3;
    // BJURTEN3 begins with both prefixes, so the longer one has to stand first in the table;
    // otherwise the BJURT row would take it.
    QTest::newRow("BJURTEN before BJURT") << "BJURTEN3" << 2 << "BJURTEN" << 3u << 2;
    QTest::newRow("BJURT3") << "BJURT3" << 2 << "BJURT" << 3u << 2;
    QTest::newRow("BVORKA before BVORK") << "BVORKA2" << 9 << "BVORKA" << 2u << 0;
    QTest::newRow("BVORK1") << "BVORK1" << 9 << "BVORK" << 1u << 0;
    QTest::newRow("BTARP drops the node id") << "BTARP1" << 9 << "BTARP" << 1u << 0;
    QTest::newRow("BKIMOW model always 0") << "BKIMOW5" << 9 << "BKIMOW" << 0u << 0;
    // The 2 that selects the row still counts towards the model number: BKIMO21 gives 21, not 1.
    QTest::newRow("BKIMO2 row") << "BKIMO21" << 9 << "BKIMO" << 21u << 9;
    QTest::newRow("BKIMO1 matches no row") << "BKIMO1" << 9 << "" << 0u << 0;
    QTest::newRow("BSELTA1") << "BSELTA1" << 6 << "BSELTA" << 1u << 6;
    QTest::newRow("TROVA makes no model") << "TROVA1" << 6 << "" << 0u << 0;
    QTest::newRow("lower case does not match") << "bgarn22" << 6 << "" << 0u << 0;
}

void TestUnitModels::factoryModels()
{
    QFETCH(QString, name);
    QFETCH(int, nodeId);
    QFETCH(QString, type);
    QFETCH(uint, model);
    QFETCH(int, modelNodeId);

    const UnitFactoryRow* row = FindUnitFactoryRow(name);
    std::unique_ptr<BlockTESMAR> unit;
    // A name without a row and a row without a make function both end with no model. The caller
    // applies keepsNodeId here, and the unique_ptr takes ownership of what make returns.
    if (row != nullptr && row->make != nullptr)
        unit.reset(row->make(name, row->keepsNodeId ? nodeId : 0));
    if (type.isEmpty()) {
        QVERIFY(!unit);
        return;
    }
    QVERIFY(unit);
    QCOMPARE(unit->GetTypeName(), type);
    QCOMPARE(unit->GetModelNumber(), model);
    QCOMPARE(unit->nodeId, modelNodeId);
    QCOMPARE(unit->name, name);
    QVERIFY(unit->text.isEmpty());
}

void TestUnitModels::ronkModel()
{
    const UnitFactoryRow* row = FindUnitFactoryRow(QStringLiteral("BRONK2"));
    QVERIFY(row != nullptr);
    // Make gets 7 directly, without the keepsNodeId step, so the 0 below comes from the model
    // itself. The name loses its digit, yet the model number 2 is still taken from the full one.
    std::unique_ptr<BlockTESMAR> unit(row->make(QStringLiteral("BRONK2"), 7));
    QCOMPARE(unit->name, QStringLiteral("BRONK"));
    QCOMPARE(unit->GetTypeName(), QStringLiteral("BRONK"));
    QCOMPARE(unit->GetModelNumber(), 2u);
    QCOMPARE(unit->nodeId, 0);
}

void TestUnitModels::ronkSensorRequests_data()
{
    QTest::addColumn<uint>("sensorType");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("answerSize");

    QTest::newRow("type 1") << 1u << 9600 << QByteArray("\x01\x01\x10\x23", 4) << 12;
    // The length is needed because the request holds zero bytes: without it the array would end
    // after the first two.
    QTest::newRow("type 2") << 2u << 2400 << QByteArray("\x01\x01\x00\x00\x84\x41", 6) << 15;
    QTest::newRow("type 3") << 3u << 19200 << QByteArray("\x31\xFF\x06\x29", 4) << 9;
    // Type 4 builds its exchanges as it goes; only its first byte is fixed.
    QTest::newRow("type 4") << 4u << 9600 << QByteArray() << 0;
    QTest::newRow("unknown type") << 5u << 0 << QByteArray() << 0;
}

void TestUnitModels::ronkSensorRequests()
{
    QFETCH(uint, sensorType);
    QFETCH(int, rate);
    QFETCH(QByteArray, request);
    QFETCH(int, answerSize);

    const BlockRONK sensor(sensorType);
    QCOMPARE(sensor.GetBaudRate(), rate);
    // A size of 0 gives an empty array, which is what types 4 and 5 expect.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sensor.GetRequest()), sensor.GetRequestSize()), request);
    QCOMPARE(sensor.GetAnswerSize(), answerSize);
    if (sensorType == 4)
        QCOMPARE(sensor.GetRequest()[0], uint8_t(0xFA));
}

void TestUnitModels::bwernSequencesAndObjects()
{
    const BlockBWERN unit(QStringLiteral("BWERN1"), 0);
    QCOMPARE(unit.GetBaudRate(), 115200);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(unit.GetRequest1()), unit.GetRequest1Size()),
             QByteArray("\x54\x0A\x0B\xDC\xAE", 5));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(unit.GetRequest2()), unit.GetRequest2Size()),
             QByteArray("\x40\x41\x42\x4B\xD6", 5));
    QCOMPARE(unit.GetCanId(0, 3), 0x400000);
    QCOMPARE(unit.GetCanId(1, 2), 0x270002);
    QCOMPARE(unit.GetCanId(2, 6), 0x270106);
    // Both names begin with BWERN7M and have 7 as their first number, yet the trailing 1 changes
    // the id from 0x280002 to 0x270002. Neither a prefix test nor the number alone could tell them
    // apart.
    QCOMPARE(BlockBWERN(QStringLiteral("BWERN7M"), 0).GetCanId(1, 2), 0x280002);
    QCOMPARE(BlockBWERN(QStringLiteral("BWERN7M1"), 0).GetCanId(1, 2), 0x270002);
}

void TestUnitModels::tableOrder()
{
    // A prefix that begins with an earlier one could never be reached.
    int count = 0;
    const UnitFactoryRow* rows = UnitFactoryTable(&count);
    // Adding or removing a table row means changing this count too.
    QCOMPARE(count, 37);
    for (int later = 0; later < count; ++later) {
        for (int earlier = 0; earlier < later; ++earlier) {
            // Compares every pair, 666 for 37 rows. Equal prefixes fail as well, since a text
            // starts with itself, and the message names the later row, the one that could not be
            // reached.
            QVERIFY2(!QString::fromLatin1(rows[later].prefix).startsWith(QLatin1String(rows[earlier].prefix)),
                     rows[later].prefix);
        }
    }
}

QTEST_GUILESS_MAIN(TestUnitModels)
#include "tst_unitmodels.moc"
