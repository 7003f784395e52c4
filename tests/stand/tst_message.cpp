// Request frames built by the message classes, and exchanges when the library is not open.
#include "stand/orv_library.h"
#include "stand/orvmessage.h"
#include "tests/support/standsim.h"

#include <QtTest>

using testsupport::Bytes;

// ORV_Library is a single shared instance whose open or closed state outlasts a test. There is no
// init here, so each test that sends brings the library into the state it needs by itself.
class TestMessage : public QObject
{
    Q_OBJECT

private slots:
    void payloadWritesHeader();
    void addressChangeKeepsPayload();
    void setters();
    void oversizedPayloadIsCut();
    void sendWithoutOpenedLibraryFails();
    void sendExchangesThroughLibrary();
    void aClosedLibraryLeavesNoPreviousAnswer();
};

// Copies just the used part of the request, so bytes of the buffer beyond the frame don't enter a
// comparison.
static QByteArray RequestOf(const NetworkMessage& message)
{
    return QByteArray(reinterpret_cast<const char*>(message.GetRequest()), message.GetRequestLength());
}

void TestMessage::payloadWritesHeader()
{
    NetworkMessage message(255, 255);
    const uint8_t address = 5;
    message.SetAddress(&address);
    uint8_t payload[0x12];
    for (int i = 0; i < 0x12; ++i)
        payload[i] = static_cast<uint8_t>(0x40 + i);
    const uint16_t length = sizeof payload;
    message.SetPayload(payload, &length);

    // The length covers the four header bytes and the payload: 4 + 0x12 = 0x16. The header is
    // address, mode 2, then the payload length with its high byte first.
    QCOMPARE(int(message.GetRequestLength()), 0x16);
    QCOMPARE(RequestOf(message).left(5), Bytes({5, 2, 0x00, 0x12, 0x40}));
    // The command is no separate field but the first byte of the payload.
    QCOMPARE(int(message.GetCommand()), 0x40);
    QCOMPARE(int(message.GetDataLength()), 0x12);
}

void TestMessage::addressChangeKeepsPayload()
{
    NetworkMessage message(255, 255);
    const uint8_t first = 3;
    message.SetAddress(&first);
    const uint8_t payload[] = {0x22, 1, 0, 12, 50};
    const uint16_t length = sizeof payload;
    message.SetPayload(payload, &length);

    const uint8_t second = 6;
    message.SetAddress(&second);
    // Only the first byte differs after the second SetAddress; the mode, the length 5 and the
    // payload stay as SetPayload left them.
    QCOMPARE(RequestOf(message), Bytes({6, 2, 0, 5, 0x22, 1, 0, 12, 50}));
}

void TestMessage::setters()
{
    NetworkMessage message(255, 255);
    const uint8_t mode = 1;
    message.SetMode(&mode);
    const uint16_t length = 3;
    // The length counts the command and the data behind it, 1 + 2 = 3. SetData is given a pointer
    // without a size, so the length has to be set before it.
    message.SetDataLength(&length);
    const uint8_t command = 0x31;
    message.SetCommand(&command);
    const uint8_t data[] = {0xAA, 0xBB};
    message.SetData(data);
    QCOMPARE(RequestOf(message), Bytes({0, 1, 0, 3, 0x31, 0xAA, 0xBB}));
    QCOMPARE(message.GetRequestData()[0], uint8_t(0x31));
}

void TestMessage::oversizedPayloadIsCut()
{
    NetworkMessage message(255, 255);
    QByteArray payload(300, '\x01');
    const uint16_t length = static_cast<uint16_t>(payload.size());
    message.SetPayload(reinterpret_cast<const uint8_t*>(payload.constData()), &length);
    // The frame is cut to the 255 bytes the message was made for, which leaves 255 - 4 = 251 for
    // the payload. The header must state the shortened length, or a receiver would wait for 49
    // bytes that never come.
    QCOMPARE(int(message.GetRequestLength()), 255);
    QCOMPARE(int(message.GetDataLength()), 251);
    QCOMPARE(RequestOf(message).left(4), Bytes({0, 2, 0, 251}));
}

void TestMessage::sendWithoutOpenedLibraryFails()
{
    ORV_Library& library = ORV_Library::Instance();
    // Closing first makes the result independent of whether an earlier test left the library open.
    library.CloseLibrary();

    // Never opened, or closed cleanly (status 0): either way the exchange must not pass.
    NetworkMessage message(255, 255);
    const uint8_t payload[] = {'N'};
    const uint16_t length = 1;
    message.SetPayload(payload, &length);
    message.Send();
    QVERIFY(!message.IsStatusOk());
    QCOMPARE(int(message.GetAnswerLength()), 0);

    // A failed opening leaves its status behind, and the next Send reports it as 1 without
    // throwing. Checking the status is up to the caller at this level.
    library.OpenLibrary(QStringLiteral("NoSuchLibrary.dll"));
    message.Send();
    QCOMPARE(int(message.GetStatus()), 1);
}

namespace {

// M4's version request ('V') on channel B, sent.
void SendVersionRequest(NetworkMessage& message)
{
    // The setters take pointers, so the values need named variables that live until the call.
    const char channel = 'B';
    message.SetChannel(&channel);
    const uint8_t address = 6;
    message.SetAddress(&address);
    const uint8_t payload[] = {'V'};
    const uint16_t length = 1;
    message.SetPayload(payload, &length);
    message.Send();
}

} // namespace

void TestMessage::sendExchangesThroughLibrary()
{
    QVERIFY(testsupport::OpenStand());
    NetworkMessage message(255, 255);
    SendVersionRequest(message);
    QVERIFY(message.IsStatusOk());
    // The payload length 4 counts the echoed 'V', two version bytes and the closing 0x0D.
    // GetAnswerDataLength returns this number without the header.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(message.GetAnswer()), message.GetAnswerLength()),
             Bytes({0, 2, 0, 4, 'V', 1, 2, 0x0D}));
    QCOMPARE(int(message.GetAnswerDataLength()), 4);
    // value(0) yields an empty array if nothing was traced, so the comparison fails instead of
    // reading past the list. The channel doesn't show up in the frame.
    QCOMPARE(testsupport::Trace().value(0), Bytes({6, 2, 0, 1, 'V'}));
}

// An exchange that the closed library could not make leaves nothing of the answer before it.
void TestMessage::aClosedLibraryLeavesNoPreviousAnswer()
{
    // A successful exchange has to come first, otherwise there would be no old answer to find.
    QVERIFY(testsupport::OpenStand());
    NetworkMessage message(255, 255);
    SendVersionRequest(message);
    QVERIFY(message.IsStatusOk());
    ORV_Library::Instance().CloseLibrary();
    message.Send();
    QVERIFY(!message.IsStatusOk());
    // Reads a fixed 8 bytes, the size of the earlier answer, whatever length the message now
    // reports. Resetting the length alone would not be enough to pass.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(message.GetAnswer()), 8), QByteArray(8, '\0'));
}

QTEST_GUILESS_MAIN(TestMessage)
#include "tst_message.moc"
