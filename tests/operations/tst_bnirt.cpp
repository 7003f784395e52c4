// The BNIRT handler set: the unit's status message among the gateway's messages of a poll.
#include "operations/blocktesmar.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

class TestBNIRT : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { operation.reset(); }

    void words_data();
    void words();
    void canPartOfTheTurnOnMayFail();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestBNIRT::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestBNIRT::words_data()
{
    QTest::addColumn<QByteArray>("unit");     // scenario keys of the unit
    QTest::addColumn<QByteArray>("answer");   // the gateway's answer in place of the unit's message
    QTest::addColumn<QString>("values");
    QTest::newRow("carrier and health as expected") << QByteArray() << QByteArray() << "OK OK OK ";
    QTest::newRow("another carrier") << QByteArray(R"(, "carrier": 1)") << QByteArray() << "OK ERROR OK ";
    QTest::newRow("unhealthy") << QByteArray(R"(, "health": 0)") << QByteArray() << "OK OK ERROR ";
    QTest::newRow("no status message") << QByteArray(R"(, "silent": true)") << QByteArray() << "ERROR ERROR ERROR ";
    // The last status message of the reception decides; other messages do not count.
    const QByteArray good = testsupport::Bytes({0, 0x02, 0x50, 0, 2, 0x29, 0x33, 0, 0, 0, 0, 0, 0});
    const QByteArray bad = testsupport::Bytes({0, 0x02, 0x50, 0, 2, 0x29, 0x00, 0, 0, 0, 0, 0, 0});
    const QByteArray other = testsupport::Bytes({0, 0x02, 0x51, 0, 2, 0x00, 0x00, 0, 0, 0, 0, 0, 0});
    QTest::newRow("a later message with other data") << QByteArray() << testsupport::Bytes({2}) + good + bad
                                                     << "OK OK ERROR ";
    QTest::newRow("another message after it") << QByteArray() << testsupport::Bytes({2}) + good + other
                                              << "OK OK OK ";
    // A count the answer does not carry is the stand's failure: nothing of it is read, nothing is said.
    QTest::newRow("claimed records missing") << QByteArray() << testsupport::Bytes({3}) + bad.left(7) << "";
}

void TestBNIRT::words()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, answer);
    QFETCH(QString, values);
    QVERIFY(StandSim_LoadScenario((R"({"units": [{"type": "BNIRT", "family": "bnirt", "serial": 1032, "nodeId": 32,
        "deviceName": "BNIRT")" + unit + "}]}").constData()) == 1);
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BNIRT"))->handlers == &BNIRT_Handlers);
    operation->CreateBlock(QStringLiteral("BNIRT"), 32);
    QCOMPARE(operation->Unit()->nodeId, 0);
    operation->SetVoltage(48);
    if (!answer.isEmpty())
        StandSim_InjectAnswer(1, 0x0A, reinterpret_cast<const uint8_t*>(answer.constData()), answer.size(), 1);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), values);
}

void TestBNIRT::canPartOfTheTurnOnMayFail()
{
    // The gateway does not see the bus come up: the message object is not set up, the unit stays
    // powered and its handlers are bound.
    StandSim_InjectFault(1, 0x1A, StandSimFaultSilence, 0, -1);
    operation->CreateBlock(QStringLiteral("BNIRT"), 32);
    StandSim_ClearFaults();
    QVERIFY(operation->GetTestValuesFunc != nullptr);
    QCOMPARE(CurrentSupplyPath.load(), int(SupplyViaM1));
    QCOMPARE(testsupport::IndexOf(testsupport::Sent({1}), QStringLiteral("1:02")), -1);
    QVERIFY(operation->TakeHandlerError() == nullptr);
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBNIRT, "the test's thread stands in for the stand thread")
#include "tst_bnirt.moc"
