// The BFOSK handler set: the standard supply path, the gateway's message object, and the play
// command of a request text as two CAN messages.
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

class TestBFOSK : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { operation.reset(); }

    void rowAndTurnOn();
    void playCommand_data();
    void playCommand();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestBFOSK::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestBFOSK::rowAndTurnOn()
{
    const UnitHandlerSet* set = FindUnitFactoryRow(QStringLiteral("BFOSK12"))->handlers;
    QVERIFY(set == &BFOSK_Handlers);
    QVERIFY(set->request && !set->clearParameters && !set->setParameters && !set->getTestValues);
    operation->CreateBlock(QStringLiteral("BFOSK12"), 35);
    QCOMPARE(Sent({1}).last(), QStringLiteral("1:020100000000020008"));
    QCOMPARE(CurrentSupplyPath.load(), int(SupplyViaM1));
}

void TestBFOSK::playCommand_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("data"); // length and data of both messages
    QTest::newRow("300 at 7") << "300 7" << "032c0107";
    QTest::newRow("the window's largest") << "1000 255" << "03e803ff";
    // Beyond 16 and 8 bits the message is not sent: cut, it would sound message 300 at volume 7.
    QTest::newRow("number beyond 16 bits") << "65836 7" << "";
    QTest::newRow("volume beyond 8 bits") << "300 263" << "";
    // A request sends the numbers it names: a missing or unreadable one is no message 0 at volume 0.
    QTest::newRow("missing fields") << "" << "";
    QTest::newRow("volume missing") << "300" << "";
    QTest::newRow("number no number") << "x300 7" << "";
}

void TestBFOSK::playCommand()
{
    QFETCH(QString, text);
    QFETCH(QString, data);
    QVERIFY(StandSim_LoadScenario(nullptr) == 1);
    operation->CreateBlock(QStringLiteral("BFOSK12"), 35);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
    QCOMPARE(operation->RequestInfo(text), 0);
    const QStringList both{"1:050100050300" + data, "1:050100050400" + data};
    QCOMPARE(Sent({1}), data.isEmpty() ? QStringList() : both);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBFOSK, "the test's thread stands in for the stand thread")
#include "tst_bfosk.moc"
