// The BKIMO and BKIMOW handler sets against the simulated stand: parameter texts in, request frames
// out, values texts out, request answers out, the serial messages of the BKIMOW display, and what a
// text that would reach outside the key table does (nothing).
#include "operations/blocks/bkimow.h"
#include "operations/handlers/handlersets.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "operations/unitfactory.h"
#include "stand/modules/m1.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// The M1 frame of an SPI command, as the module class builds it.
QString Spi(int code, int value)
{
    const T_M1_SPI spi(static_cast<uint8_t>(code), value);
    uint8_t frame[16] = {};
    const uint8_t size = spi.CopyFrame(frame);
    return QStringLiteral("4:02") + Hex(QByteArray(reinterpret_cast<char*>(frame), size));
}

// M1's UART4 exchange: bytes sent (x = 1) or a read of up to n bytes (x = 0).
QString UartSend(const QByteArray& bytes)
{
    return QStringLiteral("4:0501%1").arg(bytes.size(), 4, 16, QLatin1Char('0')).left(6) + QStringLiteral("00")
         + QStringLiteral("%1").arg(bytes.size(), 2, 16, QLatin1Char('0')) + Hex(bytes);
}
// The same read closes an applied BKIMOW parameter text and an accepted request, and it also
// fetches the unit's text for the values, so these tests share one constant.
const QString kUartRead = QStringLiteral("4:05004000");

// A CAN message the gateway is to put on the bus: its record of byte 0, identifier, byte 3, length and
// the data bytes.
QString CanOut(int id, const QByteArray& data)
{
    return QStringLiteral("1:050100%1").arg(id, 4, 16, QLatin1Char('0'))
         + QStringLiteral("00%1").arg(data.size(), 2, 16, QLatin1Char('0')) + Hex(data);
}

// The rate goes out as eight hex digits, followed by four zeros: 38400 is 0x9600 and gives
// "4:04000096000000".
QString Rate(uint32_t rate)
{
    return QStringLiteral("4:04%1%2").arg(rate, 8, 16, QLatin1Char('0')).arg(QStringLiteral("0000"));
}

} // namespace

// Each test gets a fresh operations object from init(), brings a unit up with Start(), and then
// drives it with parameter texts, Request() or Values(). Results are checked in two places: the
// trace of frames the simulated stand received, and the answer text the operation holds. Start()
// ends by clearing the trace, so what Sent() returns afterwards belongs to the step under test.
class TestBKIMO : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Runs after a failed test too, so a fault with repeats left over cannot reach the next test
    // or data row.
    void cleanup() { StandSim_ClearFaults(); }

    void factoryRows();
    void bkimoParameters_data();
    void bkimoParameters();
    void bkimoValues();
    void bkimoSound();
    void bkimoDisplay_data();
    void bkimoDisplay();
    void bkimoKeyPress_data();
    void bkimoKeyPress();
    void bkimoClear();

    void bkimowMessages_data();
    void bkimowMessages();
    void bkimowParameters_data();
    void bkimowParameters();
    void bkimowRequests_data();
    void bkimowRequests();
    void bkimowRequestOutsideItsField_data();
    void bkimowRequestOutsideItsField();
    void bkimowValuesCarryTheUnitsText();

private:
    void Start(const QString& name, int nodeId);
    // The handler leaves its result in the operation's answer text. When a read fails, that text
    // keeps what it held or what was written so far, and the tests with injected faults rely on
    // this.
    QString Values()
    {
        operation->GetTestValues();
        return operation->GetAnswerText();
    }
    // The answer begins with the request's group number even when the request is refused, so a
    // refusal shows in the missing frames or in TextRefusal().
    QString Request(const QString& text)
    {
        operation->RequestInfo(text);
        return operation->GetAnswerText();
    }

    std::unique_ptr<OperationORV> operation;
};

// Qt Test calls this before each test function and again before each data row, so rows do not
// inherit handler state from one another.
void TestBKIMO::init()
{
    QVERIFY(testsupport::OpenStand());
    // The old object must go first: a lone reset(new ...) would construct the new one while the
    // old one still exists.
    operation.reset();
    operation.reset(new OperationORV);
    // The supply path is a global that outlives the operation. Without this, a unit would start
    // with the path the previous test left.
    CurrentSupplyPath = SupplyNone;
}

// Connects, creates the unit, then applies its supply: 24 V for the BKIMOW, 48 V for the other.
// 1009 is the serial number that the scenario in bkimoKeyPress gives its unit, so the two must
// stay equal.
void TestBKIMO::Start(const QString& name, int nodeId)
{
    // The unit on the stand is the one the connection found.
    QVERIFY(!operation->ConnectBlock(name == QLatin1String("BKIMOW") ? 1010 : 1009, 48, false, false, false, 0).isEmpty());
    operation->CreateBlock(name, nodeId);
    operation->SetVoltage(name == QLatin1String("BKIMOW") ? 24 : 48);
    // Drops the frames of connection and turn-on; the tests compare whole frame lists and would
    // otherwise find these at the front.
    StandSim_ClearTrace();
}

void TestBKIMO::factoryRows()
{
    const UnitFactoryRow* bkimo = FindUnitFactoryRow(QStringLiteral("BKIMO2"));
    QVERIFY(bkimo != nullptr && bkimo->handlers == &BKIMO_Handlers);
    const UnitFactoryRow* bkimow = FindUnitFactoryRow(QStringLiteral("BKIMOW"));
    QVERIFY(bkimow != nullptr && bkimow->handlers == &BKIMOW_Handlers);
    for (const UnitHandlerSet* set : {&BKIMO_Handlers, &BKIMOW_Handlers}) {
        QVERIFY(set->connectLines && set->clearParameters && set->setParameters && set->getTestValues && set->request);
        QVERIFY(set->timerInfo == nullptr);
    }
    // The BKIMO turn-on: standard supply path, keyboard load, UART4 at 38400, line mode 5, the mailbox.
    operation->CreateBlock(QStringLiteral("BKIMO2"), 19);
    const QStringList frames = Sent({1, 4});
    QVERIFY2(frames.contains(Spi(14, 512)) && frames.contains(Rate(38400)) && frames.contains(Spi(10, 5))
                 && frames.contains(QStringLiteral("1:02010000000002000 8").remove(QLatin1Char(' '))),
             qPrintable(frames.join(QLatin1Char(' '))));
    // Has meaning only after the contains() checks above: indexOf() gives -1 for an absent frame,
    // which would pass as "earlier".
    QVERIFY(frames.indexOf(Spi(14, 512)) < frames.indexOf(Rate(38400)));
}

// The first flag sets the load through SPI code 14 (512 or 0), the second picks the line through
// code 13 (17 for the keyboard, 30 for sound). A refused text has an empty frame list.
void TestBKIMO::bkimoParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("keyboard load, keyboard") << "1 1" << QStringList{Spi(14, 512), Spi(13, 17)};
    QTest::newRow("load, sound") << "1 0" << QStringList{Spi(14, 512), Spi(13, 30)};
    QTest::newRow("no load, keyboard") << "0 1" << QStringList{Spi(14, 0), Spi(13, 17)};
    // The empty switch-off text: load off, sound line.
    QTest::newRow("empty text") << "" << QStringList{Spi(14, 0), Spi(13, 30)};
    // A flag that is no number refuses the text: no "off" is read into it.
    QTest::newRow("unreadable fields") << "x y" << QStringList{};
    // The load flag is readable here, yet its frame is not sent either: both fields are checked
    // before anything goes out.
    QTest::newRow("negative keyboard flag") << "1 -1" << QStringList{};
    // Any number other than 0 counts as on, so the largest 32-bit value and 7 act like 1.
    QTest::newRow("large numbers") << "4294967295 7" << QStringList{Spi(14, 512), Spi(13, 17)};
}

void TestBKIMO::bkimoParameters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    Start(QStringLiteral("BKIMO2"), 19);
    operation->SetParameters(text);
    QCOMPARE(Sent({1, 4}), frames);
}

void TestBKIMO::bkimoValues()
{
    Start(QStringLiteral("BKIMO2"), 19);
    // The keyboard supply sags under the 750-ohm load.
    operation->SetParameters(QStringLiteral("0 1"));
    // Removes the frames of the parameter text, so the comparison below proves that one values
    // call costs a single request to M1.
    StandSim_ClearTrace();
    QCOMPARE(Values(), QStringLiteral("12.3 "));
    QCOMPARE(Sent({4}), QStringList{"4:0602"});
    operation->SetParameters(QStringLiteral("1 1"));
    QCOMPARE(Values(), QStringLiteral("11.8 "));

    // A failed read keeps the previous text.
    StandSim_InjectFault(4, 0x06, 1, 5, 1);
    QCOMPARE(Values(), QStringLiteral("11.8 "));
}

void TestBKIMO::bkimoSound()
{
    Start(QStringLiteral("BKIMO2"), 19);
    QCOMPARE(Request(QStringLiteral("0 513 20")), QStringLiteral("0 "));
    // Message number 513 is 0x0201 and travels low byte first, as 01 02, followed by the volume
    // 20. The same data goes to two identifiers, 0x0503 and then 0x0504.
    const QByteArray data = testsupport::Bytes({0x01, 0x02, 20});
    QCOMPARE(Sent({1}), (QStringList{CanOut(0x0503, data), CanOut(0x0504, data)}));
    // A number beyond 16 bits or a volume beyond 8 sends nothing: cut, it sounded message 1 at 44. Nor
    // does a number or volume that is missing or no number, which is no message 0 or volume 0.
    for (const char* refused : {"0 65537 20", "0 513 300", "0 x 20", "0 513", "0 513 2O"}) {
        StandSim_ClearTrace();
        // The answer is the same as for a sound that was sent; only the empty trace below tells
        // the two apart.
        QCOMPARE(Request(QString::fromLatin1(refused)), QStringLiteral("0 "));
        QCOMPARE(Sent({1}), QStringList());
    }
}

void TestBKIMO::bkimoDisplay_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    const QByteArray blank(7, 0x20);
    const QByteArray lit(7, 0x7F);
    // Byte 0 is the position and seven characters follow, so positions advance by 7: 23 frames run
    // from 0 to 22 x 7 = 154.
    QTest::newRow("clear") << "1 0" << 23 << CanOut(0x0483, QByteArray(1, 0) + blank)
                           << CanOut(0x0483, QByteArray(1, char(154)) + blank);
    // One character per frame: position 0 carries code 32 and position 93 carries code 125, which
    // makes 94 frames. The six remaining bytes are zero.
    QTest::newRow("character table") << "1 1" << 94 << CanOut(0x0483, testsupport::Bytes({0, 32, 0, 0, 0, 0, 0, 0}))
                                     << CanOut(0x0483, testsupport::Bytes({93, 125, 0, 0, 0, 0, 0, 0}));
    QTest::newRow("all segments") << "1 2" << 23 << CanOut(0x0483, QByteArray(1, 0) + lit)
                                  << CanOut(0x0483, QByteArray(1, char(154)) + lit);
    QTest::newRow("other picture") << "1 3" << 0 << "" << "";
}

void TestBKIMO::bkimoDisplay()
{
    QFETCH(QString, request);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    Start(QStringLiteral("BKIMO2"), 19);
    QCOMPARE(Request(request), QStringLiteral("1 "));
    const QStringList frames = Sent({1});
    QCOMPARE(frames.size(), count);
    // first() and last() must not be called on an empty list, which is what the unknown picture
    // gives.
    if (count > 0) {
        QCOMPARE(frames.first(), first);
        QCOMPARE(frames.last(), last);
    }
}

void TestBKIMO::bkimoKeyPress_data()
{
    QTest::addColumn<QString>("scenarioKey");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::newRow("key registered") << "" << "2 105" << "2 OK 105 ";
    // The scenario makes the unit register key 5 whatever is pressed, so the answer names the
    // registered key, not the requested 105.
    QTest::newRow("unit registers another key") << "\"stuckKey\": 5" << "2 105" << "2 ERROR 5 ";
    QTest::newRow("k = 5 registered") << "" << "2 5" << "2 OK 5 ";
    // M1 carries one byte: a larger code is refused, not cut into another key (361 into 105).
    QTest::newRow("code 255") << "" << "2 255" << "2 OK 255 ";
    QTest::newRow("code above 255: refused") << "" << "2 361" << "2 ";
    // No number is no key 0.
    QTest::newRow("code no number: refused") << "" << "2 x" << "2 ";
    QTest::newRow("code missing: refused") << "" << "2" << "2 ";
}

void TestBKIMO::bkimoKeyPress()
{
    QFETCH(QString, scenarioKey);
    QFETCH(QString, request);
    QFETCH(QString, answer);
    // The scenario has to be loaded before Start(), which connects to the unit it describes. Rows
    // without a key of their own use the bench that is already there.
    if (!scenarioKey.isEmpty()) {
        const QString bench = QStringLiteral(R"({"units": [{"type": "BKIMO", "family": "bkimo", "serial": 1009,
            "nodeId": 19, "deviceName": "BKIMO2", "version": "1.05", "powerW": 5.0, %1}]})")
                                  .arg(scenarioKey);
        QVERIFY(StandSim_LoadScenario(bench.toUtf8().constData()) == 1);
    }
    Start(QStringLiteral("BKIMO2"), 19);
    QCOMPARE(Request(request), answer);
    // Reads the code as the request carries it: a missing field and "x" both leave number false,
    // and 361 fails the range test below. In these cases M1 must receive nothing at all.
    bool number = false;
    const uint code = request.section(QLatin1Char(' '), 1).toUInt(&number);
    const QStringList frames = Sent({4});
    if (!number || code > 0xFF) {
        QCOMPARE(frames, QStringList{});
        return;
    }
    const auto key = static_cast<uint8_t>(code);
    // First the code alone, then 0xF0 and the code. Key 105 is 0x69, so the frames are
    // "4:0501000169" and "4:05010002f069".
    QCOMPARE(frames.first(), UartSend(QByteArray(1, char(key))));
    QCOMPARE(frames.last(), UartSend(testsupport::Bytes({0xF0, key})));
    // The registered code is read from object 0x2620/1 between the two.
    QVERIFY(testsupport::TraceHas(QStringLiteral("1:18262001")));
}

void TestBKIMO::bkimoClear()
{
    Start(QStringLiteral("BKIMO2"), 19);
    // Switches load and keyboard line on first, so that the clear routine has something to undo.
    operation->SetParameters(QStringLiteral("1 1"));
    // A silent M1 keeps no step from being tried.
    StandSim_InjectFault(4, -1, 6, 0, 100);
    // The clear routine tries every step and reports the first stand error at the end.
    QVERIFY_EXCEPTION_THROWN(operation->ClearParametersFunc(*operation), ORV_Exception);
    StandSim_ClearFaults();
    // The supply must be off although M1 never answered: an error on one module must not stop the
    // steps for the others.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    const QStringList frames = Sent({4});
    // The trace lists requests as they were sent, answered or not, so both resets show up here
    // despite the silence.
    QVERIFY(frames.contains(Spi(13, 0)) && frames.contains(Spi(14, 0)));
}

void TestBKIMO::bkimowMessages_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    // Used only to build messages. Nothing is sent to the stand in this test.
    BlockBKIMOW unit(QStringLiteral("BKIMOW"), 20, 0);
    // Copies the bytes into a string at once, so a row does not depend on the unit or its message
    // memory afterwards.
    auto text = [](const uint8_t* bytes, int size) {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), size));
    };
    const uint8_t abcd[4] = {'A', 'B', 'C', 'D'};
    // After ">BXI" come the address 00, the four characters in hex, the checksum and a dot. The
    // checksum is the low byte of the sum of the characters between ">" and itself:
    // "BXI0041424344" adds up to 733, and 733 - 512 = 221 = 0xDD.
    QTest::newRow("characters, address 0, ABCD")
        << text(unit.BuildCharsMessage(0, abcd, false), BlockBKIMOW::kCharsMessageSize) << ">BXI0041424344DD.";
    // Address 0x16 is 22, the place of the key name on the display.
    QTest::newRow("key label 7 converted to the display's letters")
        << text(unit.BuildKeyLabelMessage(7), BlockBKIMOW::kCharsMessageSize) << ">BXI168A8D203105.";
    QTest::newRow("S message 0x3C") << text(unit.BuildSMessage(0x3C), BlockBKIMOW::kValueMessageSize) << ">BXS3C63.";
    QTest::newRow("L message 100") << text(unit.BuildLMessage(100), BlockBKIMOW::kValueMessageSize) << ">BXL6450.";
    // 356 is 0x164, of which 0x64 = 100 remains. The builder cuts silently, so the range check
    // belongs to the request handler, which refuses values above 255 before building.
    QTest::newRow("L message takes the low byte")
        << text(unit.BuildLMessage(356), BlockBKIMOW::kValueMessageSize) << ">BXL6450.";
    // These are the edges of two ranges: 0x80 and 0xEF each drop by 0x40, to 0x40 and 0xAF, while
    // 0xF0 and 0xFF drop by 0x10, to 0xE0 and 0xEF.
    const uint8_t high[4] = {0x80, 0xEF, 0xF0, 0xFF};
    QTest::newRow("display conversion of the high bytes")
        << text(unit.BuildCharsMessage(4, high, true), BlockBKIMOW::kCharsMessageSize) << ">BXI0440AFE0EF32.";
}

void TestBKIMO::bkimowMessages()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

void TestBKIMO::bkimowParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    // The order is part of the check: load word, line mode 0, the new rate, line mode 2, then a
    // read. The rate changes only while the line mode is 0.
    auto applied = [](int word, uint32_t rate) {
        return QStringList{Spi(14, word), Spi(10, 0), Rate(rate), Spi(10, 2), kUartRead};
    };
    QTest::newRow("no load, 4800") << "1 0 4800 " << applied(0, 4800);
    QTest::newRow("27.3 ohm, 9600") << "1 27 9600 " << applied(32, 9600);
    QTest::newRow("41 ohm, 19200") << "1 41 19200 " << applied(64, 19200);
    QTest::newRow("short code") << "1 65535 4800" << applied(128, 4800);
    // A load code outside the known ones is not refused: it means no load, and the rate is still
    // applied.
    QTest::newRow("unknown load code") << "1 26 4800" << applied(0, 4800);
    QTest::newRow("group 0 text") << "0 " << QStringList{};
    QTest::newRow("empty switch-off text") << "" << QStringList{};
    // Only a first field of 1 applies the text; 2 sends nothing even though load and rate are
    // valid.
    QTest::newRow("switch 2") << "2 41 9600" << QStringList{};
}

void TestBKIMO::bkimowParameters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    Start(QStringLiteral("BKIMOW"), 20);
    operation->SetParameters(text);
    // Five modules are compared, not just M1, so a frame to any of the others fails the row as
    // well.
    QCOMPARE(Sent({1, 3, 4, 5, 6}), frames);
}

void TestBKIMO::bkimowRequests_data()
{
    QTest::addColumn<QString>("request");
    // The UART messages sent, as text; the read that ends every request is checked apart.
    QTest::addColumn<QStringList>("messages");

    // Builds the expected picture: twelve messages of four characters at addresses 0, 4, up to 44,
    // which covers 48 places.
    auto twelve = [](const std::function<QByteArray(int)>& data) {
        QStringList messages;
        BlockBKIMOW unit(QStringLiteral("BKIMOW"), 20, 0);
        for (int j = 0; j < 12; ++j) {
            const QByteArray bytes = data(j);
            messages << QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(unit.BuildCharsMessage(
                                                           static_cast<uint8_t>(4 * j),
                                                           reinterpret_cast<const uint8_t*>(bytes.constData()), false)),
                                                       BlockBKIMOW::kCharsMessageSize));
        }
        return messages;
    };
    QTest::newRow("clear") << "0 0" << twelve([](int) { return QByteArray(4, 0x20); });
    // The codes move on by 8 per message while only four are shown: 33 to 36, then 41 to 44, and
    // finally 121 to 124.
    QTest::newRow("character table") << "0 1" << twelve([](int j) {
        return testsupport::Bytes({33 + 8 * j, 34 + 8 * j, 35 + 8 * j, 36 + 8 * j});
    });
    QTest::newRow("all segments") << "0 2" << twelve([](int) { return QByteArray(4, char(0xDB)); });
    // An unknown picture or group sends no message, but the closing read still goes out, unlike a
    // request refused for its value.
    QTest::newRow("other picture") << "0 4" << QStringList{};
    QTest::newRow("first level") << "1 100" << QStringList{">BXL6450."};
    QTest::newRow("second level") << "2 60" << QStringList{">BXS3C63."};
    QTest::newRow("first level 255, the last") << "1 255" << QStringList{">BXLFF72."};
    QTest::newRow("key name 7") << "3 7" << QStringList{">BXI168A8D203105."};
    QTest::newRow("key name 18, the last") << "3 18" << QStringList{QString::fromLatin1(">BXI168A8D2030")};
    QTest::newRow("unknown group") << "9 1" << QStringList{};
}

void TestBKIMO::bkimowRequests()
{
    QFETCH(QString, request);
    QFETCH(QStringList, messages);
    Start(QStringLiteral("BKIMOW"), 20);
    QCOMPARE(Request(request), request.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' '));
    const QStringList frames = Sent({4});
    QCOMPARE(frames.last(), kUartRead);
    QStringList sentMessages;
    for (const QByteArray& payload : testsupport::PayloadsTo(4)) {
        // Keeps the UART sends and skips reads, which begin with 05 00. The first four bytes are
        // the header (05 01 00 and the length), so the message text starts at offset 4.
        if (payload.size() > 4 && payload.startsWith(QByteArray::fromHex("0501")))
            sentMessages << QString::fromLatin1(payload.mid(4));
    }
    if (request == QLatin1String("3 18")) {
        // "КН 0" at address 22, converted: the first 14 characters, then a checksum.
        QCOMPARE(sentMessages.size(), 1);
        QVERIFY2(sentMessages.first().startsWith(messages.first()), qPrintable(sentMessages.first()));
        return;
    }
    QCOMPARE(sentMessages, messages);
}

// 18 is the last key index and 255 the last value byte; the rows begin just beyond these limits.
// The refusal quotes the field as it was written, so 4294967295 appears uncut.
void TestBKIMO::bkimowRequestOutsideItsField_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("key 19") << "3 19" << "Key index 19 outside 0 to 18, not sent";
    QTest::newRow("key 255") << "3 255" << "Key index 255 outside 0 to 18, not sent";
    QTest::newRow("key, largest number") << "3 4294967295" << "Key index 4294967295 outside 0 to 18, not sent";
    QTest::newRow("key no number") << "3 x" << "Key index x is no number, not sent";
    // A value message carries one byte: cut, 300 set level 44 and 256 level 0.
    QTest::newRow("L value 256") << "1 256" << "L value 256 outside 0 to 255, not sent";
    QTest::newRow("S value 300") << "2 300" << "S value 300 outside 0 to 255, not sent";
    QTest::newRow("S value missing") << "2" << "S value missing, not sent";
}

// Refused whole: no message and no read, the answer the group alone.
void TestBKIMO::bkimowRequestOutsideItsField()
{
    QFETCH(QString, request);
    Start(QStringLiteral("BKIMOW"), 20);
    QCOMPARE(Request(request), request.left(1) + QLatin1Char(' '));
    // The whole trace must be empty, the closing read included.
    QCOMPARE(testsupport::Trace().size(), 0);
    QTEST(operation->TextRefusal(), "refusal");
}

void TestBKIMO::bkimowValuesCarryTheUnitsText()
{
    Start(QStringLiteral("BKIMOW"), 20);
    // Two blanks end the text: one after the voltage and one after the unit's text, which is empty
    // here.
    QCOMPARE(Values(), QStringLiteral("10.0  "));
    QCOMPARE(Sent({4}), (QStringList{"4:0601", kUartRead}));
    // The unit's key message (with a blank inside) as the stand received it.
    const QByteArray message(">BVINTA05 12");
    // Puts the bytes straight into M1's receive buffer, as though the unit had sent them.
    QCOMPARE(StandSim_SetModuleState(4, "uartReceive", testsupport::Data(message), message.size()), 1);
    QCOMPARE(Values(), QStringLiteral("10.0 >BVINTA05 12 "));
    // The previous call took the message out of the buffer, so a message is shown once and the
    // field is empty again.
    QCOMPARE(Values(), QStringLiteral("10.0  "));
    // A failed read keeps the first field.
    StandSim_InjectFault(4, 0x05, 1, 5, 1);
    // A single blank here, against two for an empty message: the voltage was written before the
    // UART read failed, and the second field is missing altogether.
    QCOMPARE(Values(), QStringLiteral("10.0 "));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBKIMO, "the test's thread stands in for the stand thread")
#include "tst_bkimo.moc"
