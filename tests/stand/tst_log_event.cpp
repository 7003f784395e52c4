/*
 * Checks how one logged exchange is decoded and put into words. Table-driven cases build raw
 * request and answer frames, hand them to an ORV_log_event, and compare the address, mode,
 * decoders and texts it reports. An event is built either from a request, an answer and a received
 * byte count, or from a request and a link status, and the two forms are tested separately. The
 * Russian texts need the translator that is loaded once before the cases run and installed only
 * around the calls that use it.
 */
#include "stand/log/orv_log_event.h"

#include "stand/decoders/generic.h"
#include "tests/support/standsim.h"

#include <QTranslator>
#include <QtTest>

using testsupport::Bytes;

using testsupport::Data;
using testsupport::FrameBuffer;

namespace {

} // namespace

class TestLogEvent : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the other slots, and if it fails none of them run, so a missing
    // translation resource stops the whole class.
    void initTestCase();

    void exchangeFrames_data();
    void exchangeFrames();
    void linkErrors_data();
    void linkErrors();
    void statusTexts_data();
    void statusTexts();
    void decoderChoice_data();
    void decoderChoice();
    void successHasNoErrorText();
    void framesAreCopied();

private:
    // Shared by statusTexts and successHasNoErrorText. Qt keeps only a pointer to an installed
    // translator, so it has to live as long as it is installed.
    QTranslator russian;
};

void TestLogEvent::initTestCase()
{
    QVERIFY(russian.load(QStringLiteral(":/translations/orv_logsaver_ru")));
}

void TestLogEvent::exchangeFrames_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("received"); // answer bytes received, header included
    QTest::addColumn<int>("parseError"); // 0: none
    // Address and mode come from the request, not the answer: a request to 200 answered from 0
    // reports 200. Both are 255 when either frame is absent.
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("requestLength"); // -1: no request decoder
    QTest::addColumn<int>("answerLength");  // -1: no response decoder

    const QByteArray request = FrameBuffer(0, 2, Bytes({'X', 1}));
    const QByteArray answer = FrameBuffer(0, 2, Bytes({'X', 0x0D}));
    // The header takes 4 bytes, so 6 received bytes leave 2 for the answer's data, which is the
    // length expected of its decoder.
    QTest::newRow("whole exchange") << request << answer << 6 << 0 << 0 << 2 << 2 << 2;
    QTest::newRow("no request") << QByteArray() << answer << 6 << 5 << 255 << 255 << -1 << -1;
    QTest::newRow("no answer") << request << QByteArray() << 0 << 5 << 255 << 255 << -1 << -1;
    // Answers carry address 0 whatever module was asked, so one from address 3 is error 1. The
    // request is still decoded; only the answer gets no decoder.
    QTest::newRow("answer from another address") << request << FrameBuffer(3, 2, Bytes({'X', 0x0D})) << 6 << 1 << 0 << 2 << 2
                                                 << -1;
    QTest::newRow("answer in another mode") << request << FrameBuffer(0, 1, Bytes({'X', 0x0D})) << 6 << 2 << 0 << 2 << 2 << -1;
    // A fault in the request's own address or mode leaves both frames without a decoder, unlike
    // the two rows above.
    QTest::newRow("address above 6") << FrameBuffer(7, 2, Bytes({'X'})) << answer << 6 << 3 << 7 << 2 << -1 << -1;
    // Both frames carry mode 0, so they agree with each other and the error is 4 for the mode
    // itself, not 2 for a mismatch.
    QTest::newRow("mode 0") << FrameBuffer(3, 0, Bytes({'X'})) << FrameBuffer(0, 0, Bytes({'X', 0x0D})) << 6 << 4 << 3 << 0 << -1
                            << -1;
    // In mode 1 the address limit of 6 does not apply, so 200 is accepted.
    QTest::newRow("boot loader at any address") << FrameBuffer(200, 1, Bytes({'P'})) << FrameBuffer(0, 1, Bytes({'P', 0x0D})) << 6
                                                << 0 << 200 << 1 << 1 << 2;
    // The answer's header may claim more than arrived; only what arrived is read.
    QTest::newRow("header claims more than received") << request << FrameBuffer(0, 2, Bytes({'X', 0x0D}), 200) << 6 << 0 << 0
                                                      << 2 << 2 << 2;
    // The answer's length is the smaller of the claimed one and the received count less 4: here
    // min(1, 2) = 1, and in the row above min(200, 2) = 2.
    QTest::newRow("header claims less than received") << request << FrameBuffer(0, 2, Bytes({'X', 0x0D}), 1) << 6 << 0 << 0
                                                      << 2 << 2 << 1;
    // min(65535, 255 - 4) gives 251.
    QTest::newRow("header claims past any buffer") << request << FrameBuffer(0, 2, Bytes({'X'}), 0xFFFF) << 255 << 0 << 0
                                                   << 2 << 2 << 251;
    QTest::newRow("header only") << request << FrameBuffer(0, 2, QByteArray(), 5) << 4 << 0 << 0 << 2 << 2 << 0;
    // With 3 bytes the address and mode have arrived but the length has not. That is no parse
    // error; the answer is decoded as empty.
    QTest::newRow("answer without its length bytes") << request << FrameBuffer(0, 2, QByteArray(), 5) << 3 << 0 << 0 << 2 << 2
                                                     << 0;
    // One byte holds only the address, so the mode cannot be compared and the result is error 5.
    // The request was whole, so its address, mode and decoder remain.
    QTest::newRow("answer without its mode byte") << request << answer << 1 << 5 << 0 << 2 << 2 << -1;
    // A request comes with no received count, so its claimed length is held to a fixed 251 bytes.
    QTest::newRow("request header past its buffer") << FrameBuffer(0, 2, Bytes({'X'}), 0xFFFF) << answer << 6 << 0 << 0 << 2
                                                    << 251 << 2;
}

void TestLogEvent::exchangeFrames()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(int, received);
    QFETCH(int, parseError);
    QFETCH(int, address);
    QFETCH(int, mode);
    QFETCH(int, requestLength);
    QFETCH(int, answerLength);

    const ORV_log_event event(Data(request), Data(answer), static_cast<uint16_t>(received));
    QVERIFY(!event.IsMessage());
    QVERIFY(!event.IsLinkError());
    QCOMPARE(event.HasParseError(), parseError != 0);
    // The kind is compared only when an error is expected; for the rows with 0 the check above is
    // enough.
    if (parseError != 0)
        QCOMPARE(int(event.GetParseErrorKind()), parseError);
    QCOMPARE(event.GetAddress(), address);
    QCOMPARE(event.GetMode(), mode);
    // A missing decoder is turned into -1 so that it differs from a decoder of an empty frame,
    // whose length is 0.
    QCOMPARE(event.GetRequestParser() ? int(event.GetRequestParser()->GetLength()) : -1, requestLength);
    QCOMPARE(event.GetResponseParser() ? int(event.GetResponseParser()->GetLength()) : -1, answerLength);
    // The decoders belong to the event.
    if (event.GetRequestParser())
        QCOMPARE(event.GetRequestParser()->parent(), &event);
    if (event.GetResponseParser())
        QCOMPARE(event.GetResponseParser()->parent(), &event);
}

void TestLogEvent::linkErrors_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hasRequestDecoder");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("error");

    QTest::newRow("write error") << FrameBuffer(3, 2, Bytes({'V'})) << 6 << true << "PowerSupply" << "Exchange error, write error";
    // A fault in the request takes precedence over the link status: status 6 would read "write
    // error", yet the text names the missing request. The next row does the same with status 7 and
    // a bad address.
    QTest::newRow("no request") << QByteArray() << 6 << false << "Unknown device type (unknown mode)"
                                << "Incorrect pointer received";
    QTest::newRow("unknown address") << FrameBuffer(9, 2, Bytes({'V'})) << 7 << false << "Unknown device type"
                                     << "Incorrect address";
    // For a sound request the text is "Exchange error, " followed by the status text, here that of
    // 9.
    QTest::newRow("boot loader") << FrameBuffer(1, 1, Bytes({'P'})) << 9 << true << "Gateway (BootLoader mode)"
                                 << "Exchange error, CRC error";
}

void TestLogEvent::linkErrors()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(bool, hasRequestDecoder);
    QFETCH(QString, device);
    QFETCH(QString, error);

    const ORV_log_event event(Data(request), static_cast<uint8_t>(status));
    QVERIFY(event.IsLinkError());
    QCOMPARE(event.GetLinkStatus(), status);
    QCOMPARE(event.GetRequestParser() != nullptr, hasRequestDecoder);
    QVERIFY(event.GetResponseParser() == nullptr);
    QVERIFY(!event.IsSuccess());
    QVERIFY(!event.CommandsMatch());
    QCOMPARE(event.GetDeviceText(), device);
    QCOMPARE(event.GetErrorText(), error);
    QCOMPARE(event.GetResponseText(), QString());
}

void TestLogEvent::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");

    QTest::newRow("0") << 0 << "no error" << "нет ошибок";
    QTest::newRow("1") << 1 << "library not found" << "Библиотека не найдена";
    QTest::newRow("2") << 2 << "connection open error" << "ошибка открытия соединения";
    QTest::newRow("3") << 3 << "parameter setup error" << "ошибка установки параметров";
    QTest::newRow("4") << 4 << "connection close error" << "ошибка закрытия соединения";
    QTest::newRow("5") << 5 << "buffer purge error" << "ошибка выгрузки буффера";
    QTest::newRow("6") << 6 << "write error" << "ошибка записи";
    QTest::newRow("7") << 7 << "read error" << "ошибка чтения";
    // 8 is a gap inside the known range and gets the same fallback text as 12 and above.
    QTest::newRow("8 has no text") << 8 << "unknown error" << "неизвестная ошибка";
    QTest::newRow("9") << 9 << "CRC error" << "ошибка CRC";
    QTest::newRow("10") << 10 << "output buffer too small" << "выходной буффер имеет недостаточный размер";
    QTest::newRow("11") << 11 << "library error" << "ошибка библиотеки";
    QTest::newRow("12") << 12 << "unknown error" << "неизвестная ошибка";
    // The largest status the link error constructor can be given, since it is passed as a uint8_t.
    QTest::newRow("255") << 255 << "unknown error" << "неизвестная ошибка";
}

void TestLogEvent::statusTexts()
{
    QFETCH(int, status);
    QFETCH(QString, english);
    QFETCH(QString, russian);

    QCOMPARE(ORV_log_event::StatusText(status), english);
    // The fetched QString named russian hides the member of that name, so the translator needs
    // this->.
    QCoreApplication::installTranslator(&this->russian);
    const QString translated = ORV_log_event::StatusText(status);
    // Removed before the comparison, because a failing QCOMPARE returns at once and would leave
    // the translator installed for the following cases.
    QCoreApplication::removeTranslator(&this->russian);
    QCOMPARE(translated, russian);
}

void TestLogEvent::decoderChoice_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("device");
    // decoderChoice reads three kinds of value: a class name must match exactly, an empty string
    // asks for a decoder of whatever class so long as the response decoder pairs with it, and "-"
    // expects no decoders.
    QTest::addColumn<QString>("requestClass"); // empty: none

    QTest::newRow("ARM_ORV") << 0 << 2 << "ARM_ORV" << "ORV_ARM_ORV_request_parser";
    QTest::newRow("Gateway") << 1 << 2 << "Gateway" << "";
    QTest::newRow("BDMLoad") << 2 << 2 << "BDMLoad" << "";
    QTest::newRow("PowerSupply") << 3 << 2 << "PowerSupply" << "";
    QTest::newRow("ARMSupply") << 4 << 2 << "ARMSupply" << "";
    QTest::newRow("BHUMRASupply") << 5 << 2 << "BHUMRASupply" << "";
    QTest::newRow("ReleSupply") << 6 << 2 << "ReleSupply" << "";
    QTest::newRow("boot loader") << 6 << 1 << "ReleSupply (BootLoader mode)" << "ORV_BootLoader_request_parser";
    // Mode 1 alone selects the boot loader decoders, while the device text still depends on the
    // address, which is unknown here.
    QTest::newRow("boot loader, unknown address") << 9 << 1 << "Unknown device type (BootLoader mode)"
                                                  << "ORV_BootLoader_request_parser";
    QTest::newRow("unknown mode") << 3 << 3 << "PowerSupply (unknown mode)" << "-";
    QTest::newRow("unknown address") << 7 << 2 << "Unknown device type" << "-";
}

// Every address and mode reaches a decoder pair of its own device, or a parse error.
void TestLogEvent::decoderChoice()
{
    QFETCH(int, address);
    QFETCH(int, mode);
    QFETCH(QString, device);
    QFETCH(QString, requestClass);

    const QByteArray request = FrameBuffer(address, mode, Bytes({'V'}));
    // The answer is a temporary that is gone after this statement, so the event can be read below
    // only because it keeps its own copy.
    const ORV_log_event event(Data(request), Data(FrameBuffer(0, mode, Bytes({'V', 0x0D}))), 6);
    QCOMPARE(event.GetDeviceText(), device);
    if (requestClass == QLatin1String("-")) {
        QVERIFY(event.GetRequestParser() == nullptr);
        QVERIFY(event.GetResponseParser() == nullptr);
        return;
    }
    QVERIFY(event.GetRequestParser() != nullptr);
    QVERIFY(event.GetResponseParser() != nullptr);
    // Each address has its module's own decoder pair; the class names say which one read the frame.
    if (!requestClass.isEmpty())
        QCOMPARE(QString::fromLatin1(event.GetRequestParser()->metaObject()->className()), requestClass);
    const QString requestName = QString::fromLatin1(event.GetRequestParser()->metaObject()->className());
    const QString responseName = QString::fromLatin1(event.GetResponseParser()->metaObject()->className());
    // The pair must differ only in this part of the name: ORV_BootLoader_request_parser goes with
    // ORV_BootLoader_response_parser. The copy is needed because replace changes the string it is
    // called on.
    QCOMPARE(responseName, QString(requestName).replace(QLatin1String("_request_"), QLatin1String("_response_")));
}

void TestLogEvent::successHasNoErrorText()
{
    const QByteArray request = FrameBuffer(0, 2, Bytes({'X'}));
    const ORV_log_event event(Data(request), Data(FrameBuffer(0, 2, Bytes({'X', 0x0D}))), 6);
    QVERIFY(event.IsSuccess());
    QVERIFY(event.CommandsMatch());
    QCOMPARE(event.GetErrorText(), QStringLiteral("No error"));
    QCoreApplication::installTranslator(&russian);
    // The same event gave the English text just before, so the text has to be made at each call
    // and not stored when the event is built.
    const QString translated = event.GetErrorText();
    QCoreApplication::removeTranslator(&russian);
    QCOMPARE(translated, QStringLiteral("Нет ошибки"));
}

// The module reuses its buffers for the next exchange while the event waits in the queue.
void TestLogEvent::framesAreCopied()
{
    // Address 4 in mode 1, with command 'A' and two operand bytes, so that device, command and
    // operands each have a distinct text to check.
    QByteArray request = FrameBuffer(4, 1, Bytes({'A', 0x12, 0x34}));
    QByteArray answer = FrameBuffer(0, 1, Bytes({'A', 0x0D}));
    const ORV_log_event event(Data(request), Data(answer), 6);
    // Every byte is overwritten before the first getter is called. An event still reading these
    // buffers would see address and mode 0xFF and lose the texts expected below.
    request.fill(char(0xFF));
    answer.fill(char(0xFF));
    QCOMPARE(event.GetDeviceText(), QStringLiteral("ARMSupply (BootLoader mode)"));
    QCOMPARE(event.GetCommandName(), QStringLiteral("FLASH address setup"));
    QCOMPARE(event.GetOperandText(), QStringLiteral("0x12, 0x34"));
    QCOMPARE(event.GetResponseText(), QStringLiteral("FLASH address is set"));
    QVERIFY(event.IsSuccess());
}

// Creates a QCoreApplication without a GUI, which installing a translator requires.
QTEST_GUILESS_MAIN(TestLogEvent)
#include "tst_log_event.moc"
