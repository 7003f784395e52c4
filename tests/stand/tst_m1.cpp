// The M1 module's command frames and SPI line table, its answer readers, and the simulated M1.
#include "stand/modules/m1.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <functional>

using testsupport::Bytes;
using testsupport::PayloadsTo;
using M1Call = std::function<void(T_M1_Module&)>;
// Qt Test keeps data columns in QVariant, so this registration is needed before addColumn<M1Call>
// and QFETCH can carry a callable. With it a row holds the module call itself, and one test body
// can serve calls with quite different arguments.
Q_DECLARE_METATYPE(M1Call)

using testsupport::Data;
using testsupport::ModuleState;
using testsupport::PowerUnits;

namespace {

// The module's address on the stand. Sent payloads, injected answers and simulated state are
// looked up by it, an ORV_Exception must report it, and the scenario text in simulatedAdc spells
// the same number as the key "4".
constexpr int kM1 = 4;

QByteArray Repeat(int count, char byte)
{
    return QByteArray(count, byte);
}

} // namespace

// Tests the module from both ends of the simulated stand. The frame tests compare the bytes a call
// sends, the answer tests feed in prepared replies and read the module's accessors, and the
// simulated tests check that the stand's M1 acts on those same commands. A functionName_data slot
// supplies the rows for the slot it is named after, so the two must be renamed together.
class TestM1 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row as well as every plain test. Rows rely on that fresh
    // opening: requestFrames expects exactly one payload, and the unsupplied pulse row expects a
    // count of zero.
    void init() { QVERIFY(testsupport::OpenStand()); }

    void requestFrames_data();
    void requestFrames();
    void lineTable_data();
    void lineTable();
    void spiFrameRewrites();
    void currentDateAndTime();
    void answers_data();
    void answers();
    void simulatedStateFollowsCommands_data();
    void simulatedStateFollowsCommands();
    void simulatedUartPeer();
    void simulatedRs485Slave_data();
    void simulatedRs485Slave();
    void simulatedAdc();
    void simulatedCan2();
};

void TestM1::requestFrames_data()
{
    QTest::addColumn<M1Call>("call");
    QTest::addColumn<QByteArray>("payload"); // empty: nothing sent
    QTest::addColumn<bool>("refused");

    // A payload starts with the command code, followed by the arguments in wire order, which is
    // not always the order of the call.
    auto row = [](const char* name, M1Call call, QByteArray payload, bool refused = false) {
        QTest::newRow(name) << call << payload << refused;
    };
    // A refused row carries an empty payload, so the test also checks that nothing went out before
    // the exception was raised.
    auto refused = [&row](const char* name, M1Call call) { row(name, call, QByteArray(), true); };

    row("power connection", [](T_M1_Module& m) { m.SetPowerConnection(2); }, Bytes({0x01, 0x02}));
    // A bit frame is the SPI command 0x02, a count of one, the value and the code 10. The value
    // numbers bits from 1 and 0 clears them: 3 gives 1 << 2 = 0x04, and 8 gives 0x80, the last
    // that fits. That is why 9 is refused while 0 is accepted.
    row("SPI bit 0", [](T_M1_Module& m) { m.SendSPI(10, 0); }, Bytes({0x02, 0x01, 0x00, 0x0A}));
    row("SPI bit 3", [](T_M1_Module& m) { m.SendSPI(10, 3); }, Bytes({0x02, 0x01, 0x04, 0x0A}));
    row("SPI bit 8", [](T_M1_Module& m) { m.SendSPI(10, 8); }, Bytes({0x02, 0x01, 0x80, 0x0A}));
    refused("SPI bit 9", [](T_M1_Module& m) { m.SendSPI(10, 9); });
    refused("SPI bit -1", [](T_M1_Module& m) { m.SendSPI(10, -1); });
    refused("SPI code 11", [](T_M1_Module& m) { m.SendSPI(11, 0); });
    // A word frame counts two value bytes, sent high byte first, and ends with its code 14. The
    // value must fit 0 to 0xFFFF; anything else is refused instead of being shortened.
    row("SPI word", [](T_M1_Module& m) { m.SendSPI(14, 0x0200); }, Bytes({0x02, 0x02, 0x02, 0x00, 0x0E}));
    row("SPI word of 16 bits", [](T_M1_Module& m) { m.SendSPI(14, 0xFFFF); }, Bytes({0x02, 0x02, 0xFF, 0xFF, 0x0E}));
    refused("SPI word beyond 16 bits", [](T_M1_Module& m) { m.SendSPI(14, 0x1ABCD); });
    refused("SPI word below 0", [](T_M1_Module& m) { m.SendSPI(14, -1); });
    // A lines frame has an eight-byte mask between its count and the code 13. Line code 0 selects
    // nothing, so an all-zero mask is still sent and is not treated as an error.
    row("SPI no lines", [](T_M1_Module& m) { m.SendSPI(13, 0); },
        Bytes({0x02, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D}));
    row("SPI line 37", [](T_M1_Module& m) { m.SendSPI(13, 0x25); },
        Bytes({0x02, 0x08, 0, 0, 0, 0, 0, 0, 0, 0x28, 0x0D}));
    row("SPI lines 18 and 2", [](T_M1_Module& m) { m.SendSPI(13, 0x212); },
        Bytes({0x02, 0x08, 0x06, 0, 0x30, 0x18, 0, 0, 0x01, 0xC0, 0x0D}));
    // Neighbouring lines share mask bytes here: 0x0007, 0x01C0 and 0x7000 combine to 0x71C7, so a
    // later line must not overwrite the bits of an earlier one.
    row("SPI lines 3, 2 and 1", [](T_M1_Module& m) { m.SendSPI(13, 0x010203); },
        Bytes({0x02, 0x08, 0, 0, 0, 0, 0, 0, 0x71, 0xC7, 0x0D}));
    row("SPI byte 3 of the value ignored", [](T_M1_Module& m) { m.SendSPI(13, 0x7F000001); },
        Bytes({0x02, 0x08, 0, 0, 0, 0, 0, 0, 0, 0x07, 0x0D}));
    // Callers may pass the frequency already cast to an unsigned word. The cast turns -10 into
    // 65526, which goes out as FF F6, the same bytes as for a plain -10. The accepted range
    // therefore has to cover both negative signed words and large unsigned ones.
    row("DPS with negative frequency", [](T_M1_Module& m) { m.SetupDps(static_cast<uint16_t>(-10), 50); },
        Bytes({0x03, 0xFF, 0xF6, 0x00, 0x32}));
    // The value commands take their values whole: the highest each field carries goes out, one beyond
    // it is refused before anything is sent, never cut to its low bits (470 into 214, 300 Hz into 44).
    row("DPS -10 Hz given whole", [](T_M1_Module& m) { m.SetupDps(-10, 65535); }, Bytes({0x03, 0xFF, 0xF6, 0xFF, 0xFF}));
    // -32768 is 0x8000, the lowest value a signed word can hold; one less is refused below.
    row("DPS lowest signed word", [](T_M1_Module& m) { m.SetupDps(-32768, 0); }, Bytes({0x03, 0x80, 0x00, 0x00, 0x00}));
    refused("DPS frequency beyond a word", [](T_M1_Module& m) { m.SetupDps(65536, 0); });
    refused("DPS frequency below a signed word", [](T_M1_Module& m) { m.SetupDps(-32769, 0); });
    refused("DPS count beyond a word", [](T_M1_Module& m) { m.SetupDps(10, 65536); });
    row("DAC 255", [](T_M1_Module& m) { m.SetDac(255); }, Bytes({0x07, 0xFF}));
    refused("DAC 256", [](T_M1_Module& m) { m.SetDac(256); });
    refused("DAC -1", [](T_M1_Module& m) { m.SetDac(-1); });
    row("resistance 255", [](T_M1_Module& m) { m.SetResistance(255); }, Bytes({0x12, 0xFF}));
    refused("resistance 256", [](T_M1_Module& m) { m.SetResistance(256); });
    refused("resistance 470", [](T_M1_Module& m) { m.SetResistance(470); });
    // The amplitude sits between the two halves of the frequency on the wire. 300 is 0x012C, so
    // the low byte 2C goes first, then the amplitude FF, then the high byte 01.
    row("sinewave 300 Hz", [](T_M1_Module& m) { m.SetSinewave(300, 255); }, Bytes({0x0F, 0x2C, 0xFF, 0x01}));
    row("sinewave 65535 Hz", [](T_M1_Module& m) { m.SetSinewave(65535, 0); }, Bytes({0x0F, 0xFF, 0x00, 0xFF}));
    refused("sinewave 65536 Hz", [](T_M1_Module& m) { m.SetSinewave(65536, 10); });
    refused("sinewave amplitude 256", [](T_M1_Module& m) { m.SetSinewave(300, 256); });
    row("external DAC 65535", [](T_M1_Module& m) { m.SetExternalDac(65535); }, Bytes({0x13, 0xFF, 0xFF}));
    refused("external DAC 65536", [](T_M1_Module& m) { m.SetExternalDac(65536); });
    // A rate of zero is refused although it would fit the field, so this check is not a matter of
    // width.
    refused("UART rate 0", [](T_M1_Module& m) { m.SetUart4Rate(0, 0, 0); });
    refused("external DAC -1", [](T_M1_Module& m) { m.SetExternalDac(-1); });
    row("5V sinewave highest", [](T_M1_Module& m) { m.SetSinewave5V(255, 65535); }, Bytes({0x15, 0xFF, 0xFF, 0xFF}));
    refused("5V sinewave step 256", [](T_M1_Module& m) { m.SetSinewave5V(256, 1); });
    refused("5V sinewave amplitude 65536", [](T_M1_Module& m) { m.SetSinewave5V(1, 65536); });
    // The rate takes four bytes, high byte first: 115200 is 0x0001C200. The two remaining settings
    // follow in call order.
    row("UART rate", [](T_M1_Module& m) { m.SetUart4Rate(115200, 1, 2); },
        Bytes({0x04, 0x00, 0x01, 0xC2, 0x00, 0x01, 0x02}));
    const QByteArray two = Bytes({0x40, 0x17});
    // The call gives the send length before the number of bytes to wait for, but the frame carries
    // them the other way round. Here 0 to wait for comes before 2 to send; in the collect row
    // below, 0x40 comes before 0.
    row("UART send", [two](T_M1_Module& m) { m.Uart4Exchange(1, Data(two), 2, 0); },
        Bytes({0x05, 0x01, 0x00, 0x02, 0x40, 0x17}));
    row("UART collect", [](T_M1_Module& m) { m.Uart4Exchange(0, nullptr, 0, 64); }, Bytes({0x05, 0x00, 0x40, 0x00}));
    // 247 data bytes and the four bytes ahead of them make a payload of 251. The RS-485 and LCD
    // limits further down come to the same total, so a change to the frame size moves all three.
    const QByteArray most = Repeat(247, 0x5A);
    row("UART 247 bytes fill a frame", [most](T_M1_Module& m) { m.Uart4Exchange(1, Data(most), 247, 0); },
        Bytes({0x05, 0x01, 0x00, 247}) + most);
    // The buffer is as long as the largest length claimed in the next two rows, so those calls
    // never describe memory beyond it.
    const QByteArray tooMany = Repeat(255, 0x5A);
    refused("UART 248 bytes", [tooMany](T_M1_Module& m) { m.Uart4Exchange(1, Data(tooMany), 248, 0); });
    refused("UART 255 bytes", [tooMany](T_M1_Module& m) { m.Uart4Exchange(1, Data(tooMany), 255, 0); });
    // A null pointer is accepted with a length of zero, as in the collect row, but not with a
    // length that promises bytes.
    refused("UART bytes without data", [](T_M1_Module& m) { m.Uart4Exchange(1, nullptr, 3, 0); });
    row("UART mode", [](T_M1_Module& m) { m.SetUart4Mode(4, 100, 10); }, Bytes({0x16, 0x00, 0x04, 0x64, 0x0A}));
    row("ADC", [](T_M1_Module& m) { m.RequestAdcValue(2); }, Bytes({0x06, 0x02}));
    row("DAC", [](T_M1_Module& m) { m.SetDac(40); }, Bytes({0x07, 40}));
    const QByteArray mailbox = Bytes({1, 2, 3, 4, 5, 6, 7});
    row("CAN mailbox", [mailbox](T_M1_Module& m) { m.SetupCanMailbox(Data(mailbox)); },
        Bytes({0x08, 0x01, 1, 2, 3, 4, 5, 6, 7}));
    row("CAN on", [](T_M1_Module& m) { m.EnableCan(1); }, Bytes({0x09, 0x01}));
    // The fifth byte of a record is its data length. With a length of 2 the record is 5 + 2 = 7
    // bytes, and those are sent after the command and a leading 0x01.
    const QByteArray record = Bytes({0x01, 0x06, 0x01, 0x01, 2, 0xAA, 0xBB});
    row("CAN message", [record](T_M1_Module& m) { m.SendCanMessage(Data(record)); },
        Bytes({0x0A, 0x01, 0x01, 0x06, 0x01, 0x01, 2, 0xAA, 0xBB}));
    // The length byte says 9, one more than a classic CAN frame can carry. The array really holds
    // nine data bytes, so the refusal is about the length and not about missing data.
    const QByteArray longRecord = Bytes({0, 0x06, 0x01, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    refused("CAN message of 9 bytes", [longRecord](T_M1_Module& m) { m.SendCanMessage(Data(longRecord)); });
    row("CAN messages", [](T_M1_Module& m) { m.RequestCanMessages(); }, Bytes({0x0B}));
    row("output port", [](T_M1_Module& m) { m.SetOutputPort(14, 0); }, Bytes({0x0C, 0x01, 14, 0}));
    row("CAN rate", [](T_M1_Module& m) { m.SetCanRate(500); }, Bytes({0x0E, 0x01, 0xF4}));
    row("sinewave: a low, b, a high", [](T_M1_Module& m) { m.SetSinewave(0x1234, 7); }, Bytes({0x0F, 0x34, 0x07, 0x12}));
    const QByteArray request = Bytes({0x01, 0x01, 0x12, 0x34});
    const QByteArray answer = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Both lengths come before the data, and the request and answer then follow with nothing
    // between them. The lengths 4 and 10 are what tells the receiver where one ends and the other
    // starts.
    row("RS-485 slave",
        [request, answer](T_M1_Module& m) { m.SetRs485SlaveMode(1, 4, 10, Data(request), Data(answer)); },
        Bytes({0x10, 0x01, 4, 10}) + request + answer);
    row("RS-485 slave off", [](T_M1_Module& m) { m.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
        Bytes({0x10, 0x00, 0x00, 0x00}));
    // The two buffers serve the accepted and the refused row alike. 200 + 47 fills the frame, and
    // 200 + 48 is one byte too many, though each length on its own would fit.
    const QByteArray first = Repeat(200, 0x11);
    const QByteArray second = Repeat(48, 0x22);
    row("RS-485 247 bytes fill a frame",
        [first, second](T_M1_Module& m) { m.SetRs485SlaveMode(1, 200, 47, Data(first), Data(second)); },
        Bytes({0x10, 0x01, 200, 47}) + first + second.left(47));
    refused("RS-485 248 bytes",
            [first, second](T_M1_Module& m) { m.SetRs485SlaveMode(1, 200, 48, Data(first), Data(second)); });
    row("1-Wire emulation", [](T_M1_Module& m) { m.ReceiveBgarnData(1, 25); }, Bytes({0x11, 0x01, 0x00, 25}));
    row("resistance", [](T_M1_Module& m) { m.SetResistance(3); }, Bytes({0x12, 0x03}));
    row("external DAC", [](T_M1_Module& m) { m.SetExternalDac(0xABCD); }, Bytes({0x13, 0xAB, 0xCD}));
    row("48RC short", [](T_M1_Module& m) { m.Set48RcShort(1); }, Bytes({0x14, 0x01}));
    row("5V sinewave", [](T_M1_Module& m) { m.SetSinewave5V(2, 0x0102); }, Bytes({0x15, 0x02, 0x01, 0x02}));
    row("LCD cal reset", [](T_M1_Module& m) { m.ResetLcdCal(); }, Bytes({0x30}));
    row("LCD message", [](T_M1_Module& m) { m.ShowLcdMessage("Hi"); }, Bytes({0x31, 'H', 'i', 0x00}));
    // The terminating zero is sent too, so 1 + 249 + 1 gives the full 251 bytes. The temporary
    // from Repeat lives until the end of the call statement, which keeps the constData pointer
    // valid while it is used.
    row("LCD message of 249 characters", [](T_M1_Module& m) { m.ShowLcdMessage(Repeat(249, 'x').constData()); },
        Bytes({0x31}) + Repeat(249, 'x') + Bytes({0}));
    refused("LCD message of 250 characters", [](T_M1_Module& m) { m.ShowLcdMessage(Repeat(250, 'x').constData()); });
    row("output config", [](T_M1_Module& m) { m.ShowOutputConfig(5); }, Bytes({0x32, 0x05}));
    // The year takes two bytes, high byte first (2024 is 0x07E8); month, day, hour, minute and
    // second take one each.
    row("date and time", [](T_M1_Module& m) { m.SetDateTime(QDateTime(QDate(2024, 3, 9), QTime(14, 5, 59))); },
        Bytes({0x33, 0x07, 0xE8, 3, 9, 14, 5, 59}));
    row("program name", [](T_M1_Module& m) { m.RequestProgramName(); }, Bytes({'N'}));
    row("firmware version", [](T_M1_Module& m) { m.RequestFirmwareVersion(); }, Bytes({'V'}));
}

// Runs one call on a new module and then looks at what reached the stand. Accepted calls must also
// have got a complete answer, so a row fails if the simulated M1 does not reply to the command.
void TestM1::requestFrames()
{
    QFETCH(M1Call, call);
    QFETCH(QByteArray, payload);
    QFETCH(bool, refused);

    T_M1_Module m1;
    QCOMPARE(m1.GetChannel(), 'B');
    try {
        call(m1);
        QVERIFY(!refused);
        QVERIFY(m1.IsAnswerComplete());
    } catch (const ORV_Exception& error) {
        // An exception on a row that should succeed fails here and shows its status. An expected
        // one must also name this module by address and name.
        QVERIFY2(refused, qPrintable(QStringLiteral("stand error %1").arg(error.status)));
        QCOMPARE(error.status, int(ORV_Exception::StatusRefused));
        QCOMPARE(error.address, kM1);
        QCOMPARE(error.moduleName, QStringLiteral("ARM Cortex (M1)"));
    }
    const QList<QByteArray> payloads = PayloadsTo(kM1);
    // This check comes after the try block so that refused rows reach it as well. If a payload was
    // sent after all, its bytes appear in the failure message.
    if (payload.isEmpty()) {
        QVERIFY2(payloads.isEmpty(), qPrintable(testsupport::Hex(payloads.value(0))));
        return;
    }
    QCOMPARE(payloads.size(), 1);
    QCOMPARE(testsupport::Hex(payloads[0]), testsupport::Hex(payload));
}

// Each mask is written as the eight bytes appear in the frame, first byte leftmost. Different
// codes may share bits or a whole mask: 33 equals 7, and 18 is the OR of 32, 31 and 19. The lines
// set therefore do not always identify the code that set them.
void TestM1::lineTable_data()
{
    QTest::addColumn<int>("lineCode");
    QTest::addColumn<QByteArray>("mask"); // frame bytes 1-8

    auto row = [](int code, const char* hex) { QTest::newRow(qPrintable(QString::number(code))) << code << QByteArray::fromHex(hex); };
    row(0, "0000000000000000");
    row(1, "0000000000000007");
    row(2, "00000000000001c0");
    row(3, "0000000000007000");
    row(4, "0000000000000038");
    row(5, "0000000000000e00");
    row(6, "0000000000030000");
    row(7, "00000000000c0000");
    row(8, "0000000000300000");
    row(9, "0000000000c00000");
    row(10, "0000000000000000");
    row(11, "0002000000000000");
    row(12, "0000000100000000");
    row(13, "0000004000000000");
    row(14, "0000008000000000");
    row(15, "0000070000000000");
    row(16, "001c000000000000");
    row(17, "0000000600000000");
    row(18, "0600301800000000");
    row(19, "0000001800000000");
    row(20, "0000000018000000");
    row(21, "0000000028000000");
    row(22, "0000000006000000");
    row(23, "0000000002000000");
    // Codes 23 and 38 have the same mask, and code 39 has 04 in that byte. The two bits together
    // make the 06 of code 22.
    row(24, "00e0000000000000");
    row(25, "0000002000000000");
    row(26, "00000000010c0000");
    row(27, "0000c00000000000");
    row(28, "0000180000000000");
    row(29, "0300000000000000");
    row(30, "0001000000000000");
    row(31, "0000300000000000");
    row(32, "0600000000000000");
    row(33, "00000000000c0000");
    row(34, "1800800000000000");
    row(35, "6000800000000008");
    row(36, "9000000000000000");
    row(37, "0000000000000028");
    row(38, "0000000002000000");
    row(39, "0000000004000000");
    row(40, "0000000100000000");
    row(41, "5000000000009001");
    row(42, "6000800000000c08");
    row(43, "0000000000008000");
    row(44, "0001000000008000");
    row(45, "0000000800000030");
    row(46, "00000000000008c0");
    row(47, "0000000000000030");
    // From here on the codes select no lines. 255 is the largest code a value byte can hold, so a
    // lookup must cope with the whole byte range and not just the entries with a mask.
    row(48, "0000000000000000");
    row(255, "0000000000000000");
}

// Builds the SPI part on its own, without the leading command byte 0x02 that SendSPI puts in
// front. The ten bytes are the count 8, the mask and the code 13.
void TestM1::lineTable()
{
    QFETCH(int, lineCode);
    QFETCH(QByteArray, mask);

    const T_M1_SPI spi(T_M1_SPI::CodeLines, lineCode);
    QCOMPARE(int(spi.GetFrameSize()), 10);
    uint8_t frame[10];
    QCOMPARE(int(spi.CopyFrame(frame)), 10);
    QCOMPARE(int(frame[0]), 8);
    QCOMPARE(int(frame[9]), 13);
    QCOMPARE(testsupport::Hex(QByteArray(reinterpret_cast<const char*>(frame + 1), 8)), testsupport::Hex(mask));

    // A line code in any of the three value bytes sets the same lines.
    const T_M1_SPI shifted(T_M1_SPI::CodeLines, lineCode << 16);
    uint8_t other[10];
    shifted.CopyFrame(other);
    // Shifting by 16 puts the code in the highest of the three bytes used and leaves 0 in the
    // other two. Since code 0 adds no lines, the whole frame has to match the unshifted one.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(other), 10), QByteArray(reinterpret_cast<const char*>(frame), 10));
}

// Checks that a frame can be given a new value after it was built, and that a setter for another
// kind of frame leaves it alone.
void TestM1::spiFrameRewrites()
{
    T_M1_SPI bit(T_M1_SPI::CodeBit, 1);
    // Bit 5 replaces the bit 1 given to the constructor instead of being added to it: the value
    // byte is 0x10, not 0x11.
    bit.SetBitValue(5);
    uint8_t frame[10] = {};
    QCOMPARE(int(bit.CopyFrame(frame)), 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame), 3), Bytes({1, 0x10, 10}));
    bit.SetWordValue(0x1234); // not a word frame: unchanged
    bit.CopyFrame(frame);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame), 3), Bytes({1, 0x10, 10}));

    T_M1_SPI word(T_M1_SPI::CodeWord, 0);
    word.SetWordValue(0xBEEF);
    QCOMPARE(int(word.CopyFrame(frame)), 4);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame), 4), Bytes({2, 0xBE, 0xEF, 14}));

    // 12 is not one of the frame codes. The constructor does not throw for it; the object reports
    // itself invalid with a size of zero, so callers have to ask.
    const T_M1_SPI unknown(12, 1);
    QVERIFY(!unknown.IsValid());
    QCOMPARE(int(unknown.GetFrameSize()), 0);
}

// Calls SetDateTime without an argument, which sends the current time. The exact value cannot be
// known ahead, so it is checked against clock readings taken before and after.
void TestM1::currentDateAndTime()
{
    T_M1_Module m1;
    const QDateTime before = QDateTime::currentDateTime();
    m1.SetDateTime();
    const QDateTime after = QDateTime::currentDateTime();
    const QByteArray payload = PayloadsTo(kM1).value(0);
    QCOMPARE(payload.size(), 8);
    // The casts matter for the year, since the low byte 0xE8 would turn negative where char is
    // signed. The remaining fields stay below 128 and need no cast.
    const QDateTime sent(QDate((uint8_t(payload[1]) << 8) | uint8_t(payload[2]), payload[3], payload[4]),
                         QTime(payload[5], payload[6], payload[7]));
    // The frame carries whole seconds, so a time read at 10:00:00.700 arrives as 10:00:00, earlier
    // than the reading before it. One second of slack covers that; the upper bound needs none.
    QVERIFY(sent >= before.addSecs(-1) && sent <= after);
    QCOMPARE(ModuleState(kM1, "dateTime"), payload.mid(1));
}

void TestM1::answers_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("answer"); // after the echoed code, before 0x0D
    QTest::addColumn<QByteArray>("uartData");
    QTest::addColumn<int>("adcHundredths");
    QTest::addColumn<int>("records");

    // An answer that is not whole (records = -1) is raised as the stand's and nothing of it is read.
    QTest::newRow("UART bytes") << 0x05 << Bytes({3, 'a', 'b', 'c'}) << QByteArray("abc") << 0 << 0;
    // The count byte must match the number of bytes that follow exactly. Both a larger and a
    // smaller count are rejected, and so is an answer with no count at all.
    QTest::newRow("UART count above received") << 0x05 << Bytes({10, 'a'}) << QByteArray() << 0 << -1;
    QTest::newRow("UART count 255, nothing received") << 0x05 << Bytes({255}) << QByteArray() << 0 << -1;
    QTest::newRow("UART count below received") << 0x05 << Bytes({1, 'a', 'b'}) << QByteArray() << 0 << -1;
    QTest::newRow("UART no count") << 0x05 << QByteArray() << QByteArray() << 0 << -1;
    // The ADC answer is whole volts followed by hundredths, so 3 and 5 mean 3 * 100 + 5 = 305, not
    // 3.5 V.
    QTest::newRow("ADC 3.05 V") << 0x06 << Bytes({3, 5}) << QByteArray() << 305 << 0;
    QTest::newRow("ADC 255.99 V") << 0x06 << Bytes({255, 99}) << QByteArray() << 25599 << 0;
    QTest::newRow("ADC answer too short") << 0x06 << Bytes({12}) << QByteArray() << 0 << -1;
    // A received record always fills 13 bytes: five of header and eight of data, padded with zeros
    // when the length is shorter. The identifier is in the second and third bytes, high byte
    // first, here 0x0181.
    QByteArray record = Bytes({0, 0x01, 0x81, 0, 2, 0x11, 0x22, 0, 0, 0, 0, 0, 0});
    QTest::newRow("CAN2 record") << 0x0B << Bytes({1}) + record << QByteArray() << 0 << 1;
    // The count promises three records but only one whole one and five bytes of the next are
    // present. Even the whole record must not be handed out.
    QTest::newRow("CAN2 count above records") << 0x0B << Bytes({3}) + record + record.left(5) << QByteArray() << 0 << -1;
}

void TestM1::answers()
{
    QFETCH(int, command);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, uartData);
    QFETCH(int, adcHundredths);
    QFETCH(int, records);

    T_M1_Module m1;
    // The answer has to be in place before the exchange, because the module sends its command and
    // reads the reply within one call.
    StandSim_InjectAnswer(kM1, command, Data(answer), answer.size(), 1);
    // Wrapped in a lambda so that the same exchange can be run inside the exception check and on
    // the normal path.
    const auto exchange = [&] {
        if (command == 0x05)
            m1.Uart4Exchange(0, nullptr, 0, 64);
        else if (command == 0x06)
            m1.RequestAdcValue(1);
        else
            m1.RequestCanMessages();
    };
    if (records < 0) {
        QVERIFY_EXCEPTION_THROWN(exchange(), ORV_Exception);
        // A rejected answer must leave all three results empty, whichever command it belonged to,
        // so no partial data can be read after the exception is caught.
        QCOMPARE(int(m1.UartDataLength()), 0);
        QCOMPARE(int(m1.AdcHundredths()), 0);
        QCOMPARE(m1.ReceivedMessages().Count(), 0);
        return;
    }
    exchange();
    if (command == 0x05)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m1.UartData()), m1.UartDataLength()), uartData);
    if (command == 0x06)
        QCOMPARE(int(m1.AdcHundredths()), adcHundredths);
    if (command == 0x0B) {
        const CanRecordList list = m1.ReceivedMessages();
        QCOMPARE(list.Count(), records);
        QCOMPARE(int(list.At(0).id), 0x0181);
        QCOMPARE(int(list.At(0).data[1]), 0x22);
    }
}

// Each row names one piece of the simulated module's state and the bytes it should hold after the
// call. State is stored in the simulator's own layout, which can differ from the wire.
void TestM1::simulatedStateFollowsCommands_data()
{
    QTest::addColumn<M1Call>("call");
    QTest::addColumn<bool>("powered");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("value");

    auto row = [](const char* name, M1Call call, const char* state, QByteArray value, bool powered = false) {
        QTest::newRow(name) << call << powered << QString::fromLatin1(state) << value;
    };
    row("connection", [](T_M1_Module& m) { m.SetPowerConnection(3); }, "connection", Bytes({3}));
    row("lines", [](T_M1_Module& m) { m.SendSPI(13, 0x212); }, "lines", Bytes({0x06, 0, 0x30, 0x18, 0, 0, 0x01, 0xC0}));
    row("relay bit", [](T_M1_Module& m) { m.SendSPI(10, 3); }, "bit", Bytes({0x04}));
    row("relay word", [](T_M1_Module& m) { m.SendSPI(14, 0x0200); }, "word", Bytes({0x02, 0x00}));
    row("pulse output", [](T_M1_Module& m) { m.SetupDps(static_cast<uint16_t>(-100), 50); }, "dps",
        Bytes({0xFF, 0x9C, 0x00, 0x32}));
    // This row and the next make the same call and differ in the supply alone. 50 pulses are
    // counted in a four-byte value when the unit is powered, and none when it is not.
    row("pulses reach a supplied unit", [](T_M1_Module& m) { m.SetupDps(static_cast<uint16_t>(-100), 50); }, "pulses",
        Bytes({0, 0, 0, 50}), true);
    row("no pulses without supply", [](T_M1_Module& m) { m.SetupDps(static_cast<uint16_t>(-100), 50); }, "pulses",
        Bytes({0, 0, 0, 0}));
    row("UART rate", [](T_M1_Module& m) { m.SetUart4Rate(2400, 0, 0); }, "uartRate", Bytes({0, 0, 0x09, 0x60}));
    row("UART mode", [](T_M1_Module& m) { m.SetUart4Mode(4, 100, 10); }, "uartMode", Bytes({0, 4, 100, 10}));
    row("1-Wire emulation on", [](T_M1_Module& m) { m.ReceiveBgarnData(1, 25); }, "oneWire", Bytes({1, 25}));
    // Emulation is switched on first so that the zeros are the result of the second command and
    // not simply the state before any command.
    row("1-Wire emulation off",
        [](T_M1_Module& m) {
            m.ReceiveBgarnData(1, 25);
            m.ReceiveBgarnData(0, 0);
        },
        "oneWire", Bytes({0, 0}));
    // The state holds the frequency high byte first, 12 34, although the command sends it split
    // around the amplitude. The simulator must put the halves back together.
    row("sinewave", [](T_M1_Module& m) { m.SetSinewave(0x1234, 7); }, "sine", Bytes({0x12, 0x34, 7}));
    row("5V sinewave", [](T_M1_Module& m) { m.SetSinewave5V(2, 0x0102); }, "sine5V", Bytes({2, 1, 2}));
    row("DAC", [](T_M1_Module& m) { m.SetDac(40); }, "dac", Bytes({40}));
    row("external DAC", [](T_M1_Module& m) { m.SetExternalDac(0xABCD); }, "externalDac", Bytes({0xAB, 0xCD}));
    row("resistance", [](T_M1_Module& m) { m.SetResistance(3); }, "resistance", Bytes({3}));
    row("48RC short", [](T_M1_Module& m) { m.Set48RcShort(1); }, "short48", Bytes({1}));
    row("output port", [](T_M1_Module& m) { m.SetOutputPort(14, 1); }, "port.14", Bytes({1}));
    row("LCD text", [](T_M1_Module& m) { m.ShowLcdMessage("READY"); }, "lcd", QByteArray("READY"));
    // Setting the rate alone switches the controller on; the row makes no EnableCan call.
    row("CAN rate enables CAN", [](T_M1_Module& m) { m.SetCanRate(500); }, "can", Bytes({1}));
    const QByteArray mailbox = Bytes({1, 2, 3, 4, 5, 6, 7});
    row("CAN mailbox", [mailbox](T_M1_Module& m) { m.SetupCanMailbox(Data(mailbox)); }, "canMailbox", mailbox);
}

void TestM1::simulatedStateFollowsCommands()
{
    QFETCH(M1Call, call);
    QFETCH(bool, powered);
    QFETCH(QString, state);
    QFETCH(QByteArray, value);

    // Power has to be on before the call runs, as pulses are counted when the command is carried
    // out.
    if (powered)
        PowerUnits();
    T_M1_Module m1;
    call(m1);
    QCOMPARE(testsupport::Hex(ModuleState(kM1, state.toLatin1().constData())), testsupport::Hex(value));
}

// Follows received bytes through the simulated UART: scripted replies, bytes that arrive unasked,
// and what is left over between exchanges. The steps share one receive queue, so each depends on
// the ones before having emptied it.
void TestM1::simulatedUartPeer()
{
    T_M1_Module m1;
    const QByteArray request = Bytes({0x01, 0x02});
    const QByteArray reply = Bytes({0xA1, 0xA2, 0xA3});
    StandSim_ScriptUartPeer(Data(request), request.size(), Data(reply), reply.size());

    // The reply comes as far as the exchange waits for it; the rest is fetched later.
    const QByteArray sent = Bytes({0x01, 0x02, 0x09});
    // Three bytes are sent while the script lists two, so the trailing 0x09 does not stop the peer
    // from recognising its request. Waiting for two bytes returns A1 A2 and leaves A3 queued.
    m1.Uart4Exchange(1, Data(sent), 3, 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m1.UartData()), m1.UartDataLength()), Bytes({0xA1, 0xA2}));
    QCOMPARE(ModuleState(kM1, "uartSent"), sent);
    m1.Uart4Exchange(0, nullptr, 0, 64);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m1.UartData()), m1.UartDataLength()), Bytes({0xA3}));

    // A transmission the peer does not know gets no reply.
    const QByteArray other = Bytes({0x7E});
    // Ten bytes are asked for and none come. That is a valid empty answer, not an exception.
    m1.Uart4Exchange(1, Data(other), 1, 10);
    QCOMPARE(int(m1.UartDataLength()), 0);

    // Bytes the unit sends on its own wait until fetched; a new rate drops them.
    const QByteArray text("hello");
    QCOMPARE(StandSim_SetModuleState(kM1, "uartReceive", Data(text), text.size()), 1);
    m1.Uart4Exchange(0, nullptr, 0, 64);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m1.UartData()), m1.UartDataLength()), text);
    StandSim_SetModuleState(kM1, "uartReceive", Data(text), text.size());
    m1.SetUart4Rate(9600, 0, 0);
    m1.Uart4Exchange(0, nullptr, 0, 64);
    QCOMPARE(int(m1.UartDataLength()), 0);

    // More than one answer can carry arrives in pieces.
    const QByteArray lots(300, 'z');
    StandSim_SetModuleState(kM1, "uartReceive", Data(lots), lots.size());
    m1.Uart4Exchange(0, nullptr, 0, 250);
    // 250 bytes are requested, but one answer carries 247 at most. The remaining 53 stay queued
    // for the next call, so a caller who needs everything has to keep collecting.
    QCOMPARE(int(m1.UartDataLength()), 247);
    m1.Uart4Exchange(0, nullptr, 0, 250);
    QCOMPARE(int(m1.UartDataLength()), 300 - 247);
}

// The slave answers when its mode is on and the poll matches the stored request. One differing
// byte or a missing last byte is enough to keep it quiet.
void TestM1::simulatedRs485Slave_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("poll");
    QTest::addColumn<int>("answerLength"); // -1: the slave stays quiet

    const QByteArray request = Bytes({0x01, 0x01, 0x12, 0x34});
    QTest::newRow("slave answers its request") << 1 << request << 10;
    QTest::newRow("another request") << 1 << Bytes({0x01, 0x02, 0x12, 0x34}) << -1;
    QTest::newRow("request cut short") << 1 << request.left(3) << -1;
    QTest::newRow("slave mode off") << 0 << request << -1;
}

void TestM1::simulatedRs485Slave()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, poll);
    QFETCH(int, answerLength);

    T_M1_Module m1;
    const QByteArray request = Bytes({0x01, 0x01, 0x12, 0x34});
    const QByteArray answer = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // The request and answer are passed even when the mode is 0, so the quiet row shows that the
    // mode decides and not a lack of data.
    m1.SetRs485SlaveMode(static_cast<uint8_t>(mode), 4, 10, Data(request), Data(answer));
    uint8_t received[32] = {};
    QCOMPARE(StandSim_Rs485Poll(Data(poll), poll.size(), received, sizeof received), answerLength);
    if (answerLength > 0)
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(received), answerLength), answer);
}

void TestM1::simulatedAdc()
{
    // The position in the list is the channel number: channel 1 reads 12.34 V and channel 2 reads
    // 5 V, which the module reports as 1234 and 500 hundredths.
    QVERIFY(StandSim_LoadScenario(R"({"modules": {"4": {"adc": [0, 12.34, 5]}}})"));
    T_M1_Module m1;
    m1.RequestAdcValue(1);
    QCOMPARE(int(m1.AdcHundredths()), 1234);
    m1.RequestAdcValue(2);
    QCOMPARE(int(m1.AdcHundredths()), 500);

    // State set directly uses the two bytes of the ADC answer, volts and then hundredths, so 9 and
    // 87 read back as 987.
    const QByteArray value = Bytes({9, 87});
    QCOMPARE(StandSim_SetModuleState(kM1, "adc.2", Data(value), 2), 1);
    m1.RequestAdcValue(2);
    QCOMPARE(int(m1.AdcHundredths()), 987);
    m1.RequestAdcValue(200); // no such channel
    // A channel that does not exist gives zero and raises nothing, so the caller cannot tell it
    // from a real 0 V. The zero also replaces the 987 of the previous reading.
    QCOMPARE(int(m1.AdcHundredths()), 0);
}

void TestM1::simulatedCan2()
{
    T_M1_Module m1;
    const QByteArray data = Bytes({0x11, 0x22});
    // The message is queued before the controller is on. It must survive the empty request below
    // and be delivered once EnableCan has run.
    QCOMPARE(StandSim_PushCanMessage(kM1, 0x0181, Data(data), data.size()), 1);
    // With the controller off nothing is handed out.
    m1.RequestCanMessages();
    QCOMPARE(m1.ReceivedMessages().Count(), 0);

    m1.EnableCan(1);
    m1.RequestCanMessages();
    const CanRecordList records = m1.ReceivedMessages();
    QCOMPARE(records.Count(), 1);
    QCOMPARE(int(records.At(0).id), 0x0181);
    QCOMPARE(int(records.At(0).length), 2);
    QCOMPARE(int(records.At(0).data[1]), 0x22);
    // Reading takes the message off the queue, so a second request finds nothing, and the list
    // from the first one is not left standing in the module.
    m1.RequestCanMessages();
    QCOMPARE(m1.ReceivedMessages().Count(), 0);
}

// Supplies main with a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestM1)
#include "tst_m1.moc"
