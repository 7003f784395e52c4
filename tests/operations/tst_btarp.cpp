// The BTARP handler set and model: the key code tables of the models, the key mask of a reception,
// the serial rate each model is heard at, and key presses of the simulated keyboard.
#include "operations/blocks/btarp.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Bytes;
using testsupport::Sent;

// Checks how received key codes become a bit mask, first on a bare BlockTARP and then through
// OperationORV, where CreateBlock prepares M1 and each GetTestValues polls it and leaves the mask
// as decimal text for GetAnswerText. What was sent to M1 is read back from the simulator's trace.
// The tests share one operation, which init builds anew and cleanup destroys; the supply path is a
// global, so init resets it as well.
class TestBTARP : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { operation.reset(); }

    void keyMask_data();
    void keyMask();
    void rateByModel_data();
    void rateByModel();
    void keysFromTheKeyboard();
    void maskOfTheBytesThatCame();
    void clearReleasesTheLine();

private:
    std::unique_ptr<OperationORV> operation;
};

void TestBTARP::init()
{
    QVERIFY(testsupport::OpenStand());
    // Destroys any earlier operation first: reset(new ...) alone would construct the second one
    // while the first still exists.
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

// A code's place in the model's table is its bit number: for BTARP41 0x29 gives bit 0 and 0x05 bit
// 1, together 3, while 0x99 has no place and adds nothing.
void TestBTARP::keyMask_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Qt Test matches column types exactly, so the masks below need their u suffix and keyMask
    // fetches a uint.
    QTest::addColumn<uint>("mask");
    QTest::newRow("nothing received") << "BTARP41" << QByteArray() << 0u;
    QTest::newRow("41: two keys and a stray byte") << "BTARP41" << Bytes({0x29, 0x05, 0x99}) << 3u;
    QTest::newRow("41: the same key twice") << "BTARP41" << Bytes({0x70, 0x70}) << 0x40000u;
    QTest::newRow("71: the extended prefix is key 5") << "BTARP71" << Bytes({0xE0, 0x11}) << (0x20u | 0x40000u);
    QTest::newRow("serial model") << "BTARP2" << Bytes({0x4D, 0x71}) << (1u | 0x40000u);
    // The bytes are OR-ed as they are: 0x01 | 0x02 | 0x80 | 0x03 = 0x83, where the last byte adds
    // no new bit.
    QTest::newRow("model 0: the bits themselves") << "BTARP" << Bytes({0x01, 0x02, 0x80, 0x03}) << 0x83u;
}

void TestBTARP::keyMask()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, mask);
    BlockTARP keyboard(name, 0);
    QCOMPARE(keyboard.keyBits[18], 0x40000u);
    // Bits left from before must vanish: the row with nothing received expects 0, which fails if
    // DecodeKeys only adds to the old mask.
    keyboard.keyMask = 0xFFFF;
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    keyboard.DecodeKeys(uint(data.size()), data.data());
    QCOMPARE(keyboard.GetKeyMask(), mask);
}

void TestBTARP::rateByModel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rate");
    // The four bytes after 04 hold the rate, high byte first: 0x34bc is 13500, 0x30d4 in the next
    // row 12500 and 0x9600 in the last 38400.
    QTest::newRow("TARP-4") << "BTARP41" << "4:04000034bc0201";
    QTest::newRow("TARP-7") << "BTARP71" << "4:04000030d40200";
    QTest::newRow("serial") << "BTARP2" << "4:040000960000 00";
}

void TestBTARP::rateByModel()
{
    QFETCH(QString, name);
    QFETCH(QString, rate);
    const UnitFactoryRow* row = FindUnitFactoryRow(name);
    QVERIFY(row != nullptr && row->handlers == &BTARP_Handlers);
    QVERIFY(BTARP_Handlers.setParameters == nullptr);
    operation->CreateBlock(name, 0);
    const QStringList m1 = Sent({4});
    // Line 34, then relay bit 5, then the rate.
    const int line = testsupport::IndexOf(m1, QStringLiteral("4:0208"));
    const int bit = testsupport::IndexOf(m1, QStringLiteral("4:0201100a"));
    QVERIFY2(line >= 0 && bit > line, qPrintable(m1.join(' ')));
    // The rate must be the last frame to M1 at creation. The blank removed here stands only in the
    // serial row's expected text.
    QCOMPARE(m1.last(), rate.remove(QLatin1Char(' ')));
}

void TestBTARP::keysFromTheKeyboard()
{
    QVERIFY(StandSim_LoadScenario(R"({"units": [{"type": "BTARP", "family": "btarp", "serial": 1028,
        "deviceName": "BTARP41", "presses": [0, 18, 2]}]})") == 1);
    operation->CreateBlock(QStringLiteral("BTARP41"), 0);
    operation->SetVoltage(5);
    QStringList masks;
    for (int poll = 0; poll < 4; ++poll) {
        operation->GetTestValues();
        masks << operation->GetAnswerText();
    }
    // Each poll takes the next press and the list starts again after the third: keys 0, 18, 2, 0
    // give 1, 1 << 18 = 262144, 4, 1.
    QCOMPARE(masks, (QStringList{"1 ", "262144 ", "4 ", "1 "}));
    // Without supply the keyboard sends nothing.
    operation->SetVoltage(0);
    operation->GetTestValues();
    // A good reception without keys reads as 0 and a blank; a failed poll leaves an empty text
    // instead.
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("0 "));
}

void TestBTARP::maskOfTheBytesThatCame()
{
    operation->CreateBlock(QStringLiteral("BTARP41"), 0);
    // The count claims 64 bytes; two came: the stand's failure, and no key is read from it.
    const QByteArray answer = Bytes({64, 0x29, 0x05});
    StandSim_InjectAnswer(4, 0x05, reinterpret_cast<const uint8_t*>(answer.constData()), answer.size(), 1);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QString());
    // The whole answer of those two bytes is read.
    const QByteArray whole = Bytes({2, 0x29, 0x05});
    StandSim_InjectAnswer(4, 0x05, reinterpret_cast<const uint8_t*>(whole.constData()), whole.size(), 1);
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QStringLiteral("3 "));
    // A poll that fails hands on no keys: the window does not light them again.
    StandSim_InjectFault(4, 0x05, StandSimFaultSilence, 0, 1);
    // The previous poll left the mask 3, so an empty text here shows that the old mask was
    // dropped.
    operation->GetTestValues();
    QCOMPARE(operation->GetAnswerText(), QString());
}

void TestBTARP::clearReleasesTheLine()
{
    operation->CreateBlock(QStringLiteral("BTARP2"), 0);
    // Drops the frames of CreateBlock, so that those found below come from TurnOff.
    StandSim_ClearTrace();
    operation->TurnOff();
    const QStringList m1 = Sent({4});
    // Eight zero bytes open the input lines, and the relay frame carries 00 where creation sent
    // 10. Only the presence of the frames is checked, not their order.
    QVERIFY2(m1.contains(QStringLiteral("4:020800000000000000000d")) && m1.contains(QStringLiteral("4:0201000a"))
                 && m1.contains(QStringLiteral("4:10000000")),
             qPrintable(m1.join(' ')));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBTARP, "the test's thread stands in for the stand thread")
#include "tst_btarp.moc"
