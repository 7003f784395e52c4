// The BMOVR handler set: M1's CAN message through the unit to the gateway, the verdict and the ADC
// reading as the values text, the option of a group-1 parameter text.
#include "operations/blocks/bmovr.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// Drives the BMOVR handlers on a simulated stand and compares the frames they send and the text
// they answer with fixed expectations. The scenario built here differs only in its deadChannel
// flag and is loaded by StartUnit, which then creates the unit, sets 48 V and clears the trace.
// Tests that skip StartUnit create the unit themselves, or check a bare block. The fixture
// replaces the operation before every test and data row, so no handler state carries over.
QByteArray Bench(bool deadChannel)
{
    return QByteArray(R"({"units": [{"type": "BMOVR", "family": "bmovr", "serial": 1030, "nodeId": 30,
        "deviceName": "BMOVR1", "deadChannel": )") + (deadChannel ? "true" : "false") + "}]}";
}

} // namespace

class TestBMOVR : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { operation.reset(); }

    void records();
    void turnOnSetsUpCan2();
    void optionOfGroupOne_data();
    void optionOfGroupOne();
    void verdict_data();
    void verdict();
    void failedGatewayLeavesTheReading();

private:
    void StartUnit(bool deadChannel);

    std::unique_ptr<OperationORV> operation;
};

void TestBMOVR::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    // The old operation is already gone here; without the reset above, the new one would be
    // constructed while the old one still existed.
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestBMOVR::StartUnit(bool deadChannel)
{
    QVERIFY(StandSim_LoadScenario(Bench(deadChannel).constData()) == 1);
    operation->CreateBlock(QStringLiteral("BMOVR1"), 30);
    operation->SetVoltage(48);
    // Cleared last, so the trace leaves out the frames of creation and voltage setup.
    StandSim_ClearTrace();
}

void TestBMOVR::records()
{
    // The seven mailbox bytes are what turn-on sends after command 08. In the message, byte 4 is 8
    // and bytes 5 to 12 carry 0 to 7, which is why byte 12 is 7.
    const BlockBMOVR unit(QStringLiteral("BMOVR1"), 30);
    QCOMPARE(testsupport::Hex(QByteArray(reinterpret_cast<const char*>(unit.mailbox), 7)),
             QStringLiteral("01 01 e5 00 02 01 08"));
    QCOMPARE(unit.message[0], uint8_t(0x01));
    QCOMPARE(unit.message[4], uint8_t(8));
    QCOMPARE(unit.message[12], uint8_t(7));
}

void TestBMOVR::turnOnSetsUpCan2()
{
    QVERIFY(FindUnitFactoryRow(QStringLiteral("BMOVR1"))->handlers == &BMOVR_Handlers);
    StandSim_ClearTrace();
    operation->CreateBlock(QStringLiteral("BMOVR1"), 30);
    const QStringList m1 = Sent({4});
    const int can = testsupport::IndexOf(m1, QStringLiteral("4:0901"));
    const int rate = testsupport::IndexOf(m1, QStringLiteral("4:0e00fa"));
    const int mailbox = testsupport::IndexOf(m1, QStringLiteral("4:08010101e500020108"));
    // Each index must exceed the one before, so a missing rate or mailbox frame (-1) fails as well
    // as a wrong order.
    QVERIFY2(can >= 0 && rate > can && mailbox > rate && m1.last().startsWith(QLatin1String("4:0208")),
             qPrintable(m1.join(' ')));
}

void TestBMOVR::optionOfGroupOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("option");
    QTest::newRow("1 5 9 stores 9") << "1 5 9" << 9;
    QTest::newRow("the window's text") << "1 1 1030 " << 1030;
    QTest::newRow("2 5 9 changes nothing") << "2 5 9" << 77;
    QTest::newRow("switch-off text") << "0" << 77;
}

void TestBMOVR::optionOfGroupOne()
{
    QFETCH(QString, text);
    QFETCH(int, option);
    operation->CreateBlock(QStringLiteral("BMOVR1"), 30);
    // 77 occurs in no parameter text, so finding it afterwards proves that the option was left
    // alone.
    operation->Unit()->option = 77;
    StandSim_ClearTrace();
    operation->SetParameters(text);
    QCOMPARE(operation->Unit()->option, option);
    QVERIFY(testsupport::Trace().isEmpty());
}

void TestBMOVR::verdict_data()
{
    QTest::addColumn<bool>("deadChannel");
    QTest::addColumn<QString>("values");
    QTest::newRow("the message comes through") << false << "4.8 OK ";
    QTest::newRow("a dead channel") << true << "4.8 ERROR ";
}

void TestBMOVR::verdict()
{
    QFETCH(bool, deadChannel);
    QFETCH(QString, values);
    StartUnit(deadChannel);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), values);
    // Checked for both rows: the message goes out on a dead channel too, and only the verdict
    // differs.
    QVERIFY(Sent({4}).contains(QStringLiteral("4:0a010101e50008000102030405060 7").remove(' ')));
}

void TestBMOVR::failedGatewayLeavesTheReading()
{
    StartUnit(false);
    StandSim_InjectFault(1, 0x0A, StandSimFaultSilence, 0, 1);
    operation->GetTestValues();
    // The reading stays, but neither OK nor ERROR follows it: silence from the gateway gives no
    // verdict.
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("4.8 "));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBMOVR, "the test's thread stands in for the stand thread")
#include "tst_bmovr.moc"
