/*
 * Checks the generic decoder layer that turns a stored frame into text: hex and number formatting,
 * the raw byte pair, the boot loader vocabulary, and the rules a module's own decoder builds on.
 * Test rows supply a bare payload, which gets a four-byte header and goes to a request or response
 * decoder, whose index, success flag and texts are then compared. A small sample vocabulary and
 * response parser defined here stand in for a module's own pair. The Russian catalogue is loaded
 * once before the tests and installed just around the checks that need it, so the others see
 * English.
 */
#include "stand/decoders/generic.h"

#include "tests/support/standsim.h"

#include <QTranslator>
#include <QtTest>

#include <memory>

using testsupport::Bytes;

namespace {

// A whole frame around a payload, the way a module's buffer holds it.
QByteArray Frame(const QByteArray& payload, int address = 0, int mode = 2)
{
    // The header is address, mode, then the payload size with the high byte first. A three-byte
    // payload with the defaults gives 0, 2, 0, 3 and then the payload.
    QByteArray frame = Bytes({address, mode, payload.size() >> 8, payload.size() & 0xFF});
    frame += payload;
    return frame;
}

// The pointer refers to the byte array's own storage, so it is good only while that array lives
// and is not reallocated.
const uint8_t* Data(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

// Builds a decoder with no QObject parent, so the unique_ptr is its sole owner.
template <class Decoder>
std::unique_ptr<Decoder> Make(const QByteArray& payload)
{
    // The frame is local and gone once Make returns, so the decoders used here must take their own
    // copy of the payload in the constructor. The length passed next to it is the payload's,
    // without the four header bytes.
    const QByteArray frame = Frame(payload);
    return std::make_unique<Decoder>(Data(frame), static_cast<uint16_t>(payload.size()), nullptr);
}

// A decoder pair the way a module's own decoders are written: a vocabulary with the plain rules in the
// table and one command with texts of its own.
const ORV_command kSampleCommands[] = {
    {'S', QT_TRANSLATE_NOOP("Sample_request_parser", "Device reset"), ORV_command::NoOperand, ORV_command::Always,
     ORV_command::ProgramName, nullptr},
    {0x04, QT_TRANSLATE_NOOP("Sample_request_parser", "PSU command"), ORV_command::HexList, ORV_command::OwnSuccess,
     ORV_command::UnknownResponse, nullptr},
    {0x07, QT_TRANSLATE_NOOP("Sample_request_parser", "Read voltage"), ORV_command::NoOperand, ORV_command::CrRule,
     ORV_command::OwnAnswer, nullptr},
    {0x01, QT_TRANSLATE_NOOP("Sample_request_parser", "Supply voltage request"), ORV_command::OwnOperand,
     ORV_command::OwnSuccess, ORV_command::OwnAnswer, nullptr},
};
// The count must match the rows of the table above. A row's position is the index that
// GetCommandIndex reports, so 'S' is 0 and 0x01 is 3, and reordering the rows changes the
// expectations in moduleDecoderRules_data.
const ORV_vocabulary kSampleVocabulary = {kSampleCommands, 4};

// Overrides the three virtual methods for the codes that need their own handling and passes the
// rest to the base class. Code 0x01 is marked as having its own rules in the table but has no
// branch in these overrides, which lets the tests see what the base does with such a row.
class Sample_response_parser : public ORV_generic_response_parser
{
    Q_OBJECT

public:
    // The vocabulary is a constant at namespace scope, so it outlives the parsers created inside
    // the tests.
    Sample_response_parser(const uint8_t* frame, uint16_t length, QObject* parent)
        : ORV_generic_response_parser(frame, length, parent, kSampleVocabulary)
    {
    }

    bool IsSuccess() const override
    {
        // Command() is null when the first byte matches no row, as with payload 0x55, so the null
        // test has to come before the code is read. Code 0x04 is refused when an 'E' follows it;
        // 0x04, 'O', 'K' counts as success without a closing CR.
        if (Command() != nullptr && Command()->code == 0x04)
            return !(Has(2) && Byte(1) == 'E');
        return ORV_generic_response_parser::IsSuccess();
    }
    QString GetResponseText() const override
    {
        // The 1 is the position of the whole part, just after the command byte, and the hundredths
        // follow it. Bytes 0x07, 12, 5 give "current voltage is 12.05 volt", while 0x07, 12 is too
        // short and gives the plain dump.
        if (Command() != nullptr && Command()->code == 0x07)
            return WholeHundredthsText("current voltage is ", 1, " volt");
        return ORV_generic_response_parser::GetResponseText();
    }
    QString GetErrorText() const override
    {
        // The error text does not depend on IsSuccess: a well-formed 0x07 answer still yields
        // "unknown error: " and its dump here, so a caller has to look at the success flag first.
        if (Command() != nullptr && Command()->code == 0x07)
            return UnknownErrorText();
        return ORV_generic_response_parser::GetErrorText();
    }
    // Takes the factor as an argument so that one sample class can be tried with several scales.
    // It calls the scaling helper directly, without going through the answer rule in the table.
    QString Voltage(double factor) const { return ScaledVoltageText("supply voltage is ", 1, factor); }
};

} // namespace

// QtTest runs the private slots as tests, and a slot with a matching _data slot runs once for each
// row that slot adds. The name pairs therefore have to stay in step, and initTestCase runs before
// the rest.
class TestDecoderGeneric : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void textForms_data();
    void textForms();

    void rawPair_data();
    void rawPair();

    void bootLoaderVocabulary_data();
    void bootLoaderVocabulary();
    void bootLoaderRequests_data();
    void bootLoaderRequests();
    void bootLoaderAnswers_data();
    void bootLoaderAnswers();

    void moduleDecoderRules_data();
    void moduleDecoderRules();
    void scaledVoltage_data();
    void scaledVoltage();

    void payloadIsCopied();

private:
    // Runs check once in English and once with the Russian catalogue installed.
    void WithRussian(bool russian, const std::function<void()>& check);

    // Held as a member because an installed translator must stay alive while the application uses
    // it, and because one loaded catalogue serves the tests that need Russian.
    QTranslator russian;
};

void TestDecoderGeneric::initTestCase()
{
    // A failure here stops the whole run, since QtTest skips the test functions when initTestCase
    // fails. Without the catalogue the Russian rows would compare against English text.
    QVERIFY(russian.load(QStringLiteral(":/translations/orv_logsaver_ru")));
}

// Calls check a single time, with the catalogue installed when on is true and with the source
// strings otherwise. A caller that wants both languages makes its English checks separately or
// supplies rows for each.
void TestDecoderGeneric::WithRussian(bool on, const std::function<void()>& check)
{
    if (on)
        QCoreApplication::installTranslator(&russian);
    check();
    // Removal is unconditional, because removing a translator that was never installed does
    // nothing. A failed QCOMPARE inside check returns from the lambda alone, so this line still
    // runs and Russian does not leak into the next row.
    QCoreApplication::removeTranslator(&russian);
}

// The formatting functions run while the rows are being built, so each row already holds the
// finished text and textForms merely compares two strings.
void TestDecoderGeneric::textForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Hex bytes are lower case and padded to two digits, so 10 becomes "0x0a" and not "0xa".
    QTest::newRow("byte below 0x10") << orvtext::HexByte(10) << "0x0a";
    QTest::newRow("zero byte") << orvtext::HexByte(0) << "0x00";
    QTest::newRow("top byte") << orvtext::HexByte(255) << "0xff";
    const uint8_t bytes[] = {0x05, 0xAB, 0x10};
    QTest::newRow("dump separator") << orvtext::HexBytes(bytes, 2) << "0x05, 0xab";
    // Starting at bytes + 2 with a count of 1 picks out 0x10 and shows that no separator is added
    // after the last byte.
    QTest::newRow("dump of one") << orvtext::HexBytes(bytes + 2, 1) << "0x10";
    QTest::newRow("dump of none") << orvtext::HexBytes(bytes, 0) << "";
    // Hundredths are padded to two digits: 12 and 5 mean 12.05, and losing the zero would turn the
    // reading into 12.5.
    QTest::newRow("hundredths below 10") << orvtext::WholeHundredths(12, 5) << "12.05";
    QTest::newRow("hundredths of ten or more") << orvtext::WholeHundredths(24, 50) << "24.50";
    QTest::newRow("zero value") << orvtext::WholeHundredths(0, 0) << "0.00";
    QTest::newRow("largest whole") << orvtext::WholeHundredths(255, 99) << "255.99";
}

void TestDecoderGeneric::textForms()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// For raw bytes, success means that the last byte is CR. A lone '?' is a special case that reports
// an unidentified command, while an empty payload gives "empty packet" and no success.
void TestDecoderGeneric::rawPair_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("operand");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("answer");

    QTest::newRow("empty") << QByteArray() << false << "empty packet" << "not implemented" << false << "empty packet";
    QTest::newRow("ru: empty") << QByteArray() << true << "пустой пакет" << "не реализовано" << false << "пустой пакет";
    QTest::newRow("lone ?") << Bytes({'?'}) << false << "0x3f" << "not implemented" << false << "command not identified";
    QTest::newRow("ru: lone ?") << Bytes({'?'}) << true << "0x3f" << "не реализовано" << false
                                << "команда не была опознана";
    QTest::newRow("closed by CR") << Bytes({'V', 0x01, 0x0D}) << false << "0x56, 0x01, 0x0d" << "not implemented" << true
                                  << "0x56, 0x01, 0x0d";
    QTest::newRow("CR not last") << Bytes({'V', 0x0D, 0x01}) << false << "0x56, 0x0d, 0x01" << "not implemented" << false
                                 << "0x56, 0x0d, 0x01";
    // The special meaning of '?' holds only when it is the whole payload. With a CR after it the
    // bytes are dumped, and the CR makes it a success.
    QTest::newRow("? with more bytes is data") << Bytes({'?', 0x0D}) << false << "0x3f, 0x0d" << "not implemented" << true
                                               << "0x3f, 0x0d";
}

// The base pair and the ARM_ORV pair read every frame as raw bytes, and the same way.
void TestDecoderGeneric::rawPair()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, russian);
    QFETCH(QString, operand);
    QFETCH(QString, name);
    QFETCH(bool, success);
    QFETCH(QString, answer);

    WithRussian(russian, [&] {
        // Both decoders are held through the base type, so one loop puts the same expectations to
        // each of them through the common interface.
        const std::unique_ptr<ORV_generic_request_parser> requests[] = {
            Make<ORV_generic_request_parser>(payload), Make<ORV_ARM_ORV_request_parser>(payload)};
        const std::unique_ptr<ORV_generic_response_parser> answers[] = {
            Make<ORV_generic_response_parser>(payload), Make<ORV_ARM_ORV_response_parser>(payload)};
        for (const auto& request : requests) {
            // 0xFF is the index for "no command identified", and the count is 0 because this pair
            // has no vocabulary. The uint8_t casts give both sides of QCOMPARE the same type,
            // which the macro requires.
            QCOMPARE(request->GetCommandIndex(), uint8_t(0xFF));
            QCOMPARE(request->GetCommandCount(), uint8_t(0));
            // A request is valid even when its payload is empty; the emptiness shows up in the
            // operand text instead.
            QVERIFY(request->IsValid());
            QCOMPARE(request->GetOperandText(), operand);
            QCOMPARE(request->GetCommandName(), name);
            QCOMPARE(request->GetErrorText(), russian ? QStringLiteral("не реализовано") : QStringLiteral("not implemented"));
        }
        for (const auto& response : answers) {
            QCOMPARE(response->GetCommandIndex(), uint8_t(0xFF));
            QCOMPARE(response->IsSuccess(), success);
            QCOMPARE(response->GetResponseText(), answer);
            // Without a vocabulary the error text is the same as the answer text, whether or not
            // the answer succeeded.
            QCOMPARE(response->GetErrorText(), answer);
        }
    });
}

// The rows follow the order of the boot loader vocabulary. Codes are case-sensitive, so 'a' at
// index 1 and 'A' at index 2 are different commands.
void TestDecoderGeneric::bootLoaderVocabulary_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("russianName");

    const struct
    {
        int code;
        const char* name;
        const char* russianName;
    } rows[] = {
        {'S', "Bootloader mode entry / Firmware ID request", "Вход в режим загрузчика / Запрос идентификатора ПО"},
        {'a', "Address autoincrement support request", "Запрос поддержки автоинкремента адреса"},
        {'A', "FLASH address setup", "Установка адреса FLASH"},
        {'b', "Upload buffer size request", "Запрос размера буфера загрузки"},
        {'B', "Upload page to memory", "Загрузка страницы в память"},
        {'g', "Read page from memory", "Чтение страницы из памяти"},
        {'e', "FLASH erase", "Очистка FLASH-памяти"},
        {'E', "Device reset", "Перезапуск устройства"},
        {'P', "Programming mode entry", "Вход в режим программирования"},
        {'L', "Programming mode exit", "Выход из режима программирования"},
        {'p', "Bootloader type request", "Запрос типа загрузчика"},
        {'t', "Microcontroller code request", "Запрос кода микроконтроллера"},
        {'T', "Device type and EEPROM rewrite flag setup", "Настройка типа устройства и флага перезаписи EEPROM"},
        {'V', "Firmware version request", "Запрос версии ПО"},
        {'s', "Signature request", "Запрос сигнатуры"},
    };
    int index = 0;
    for (const auto& row : rows) {
        // The expected index is the row's position, so adding or moving a command in the middle of
        // the vocabulary means making the same change in this list.
        QTest::newRow(row.name) << index++ << row.code << QString::fromUtf8(row.name) << QString::fromUtf8(row.russianName);
    }
}

void TestDecoderGeneric::bootLoaderVocabulary()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, russianName);

    // Pins the size of the vocabulary, so that a command added to it without a row here makes the
    // test fail.
    QCOMPARE(int(ORV_BootLoader_vocabulary.count), 15);
    auto request = Make<ORV_BootLoader_request_parser>(Bytes({code}));
    // The request and the response are looked up by the same first byte and must agree on the
    // index. The CR after the code is just answer data and plays no part in the lookup.
    auto response = Make<ORV_BootLoader_response_parser>(Bytes({code, 0x0D}));
    QCOMPARE(int(request->GetCommandIndex()), index);
    QCOMPARE(int(response->GetCommandIndex()), index);
    QCOMPARE(int(request->GetCommandCount()), 15);
    QCOMPARE(request->GetCommandName(), name);
    WithRussian(true, [&] { QCOMPARE(request->GetCommandName(), russianName); });
}

// Covers the operand forms: none, a list, a list with nothing in it, and the fallback for a code
// outside the vocabulary.
void TestDecoderGeneric::bootLoaderRequests_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("operand");
    QTest::addColumn<QString>("russianName");
    QTest::addColumn<QString>("russianOperand");

    QTest::newRow("no operand") << Bytes({'P'}) << "Programming mode entry" << "no operand"
                                << "Вход в режим программирования" << "без операнда";
    QTest::newRow("no operand ignores extra bytes") << Bytes({'e', 1, 2}) << "FLASH erase" << "no operand"
                                                    << "Очистка FLASH-памяти" << "без операнда";
    // A known command's operand is dumped without the command byte, so 'A', 0x12, 0x05 gives
    // "0x12, 0x05".
    QTest::newRow("operand list") << Bytes({'A', 0x12, 0x05}) << "FLASH address setup" << "0x12, 0x05"
                                  << "Установка адреса FLASH" << "0x12, 0x05";
    QTest::newRow("operand list skipped") << Bytes({'B'}) << "Upload page to memory" << "skipped operand"
                                          << "Загрузка страницы в память" << "операнд пропущен";
    // With no matching command there is nothing to split off, so the dump starts with the code
    // itself: 'Z' appears as 0x5a.
    QTest::newRow("unknown code") << Bytes({'Z', 0x01}) << "Unknown command" << "0x5a, 0x01" << "Неизвестная комманда"
                                  << "0x5a, 0x01";
    QTest::newRow("empty payload") << QByteArray() << "Unknown command" << "empty packet" << "Неизвестная комманда"
                                   << "пустой пакет";
}

void TestDecoderGeneric::bootLoaderRequests()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, name);
    QFETCH(QString, operand);
    QFETCH(QString, russianName);
    QFETCH(QString, russianOperand);

    auto request = Make<ORV_BootLoader_request_parser>(payload);
    QVERIFY(request->IsValid());
    QCOMPARE(request->GetCommandName(), name);
    QCOMPARE(request->GetOperandText(), operand);
    // The same object is asked again after the catalogue is installed. This works because the
    // texts are translated when a getter is called, not when the decoder is built.
    WithRussian(true, [&] {
        QCOMPARE(request->GetCommandName(), russianName);
        QCOMPARE(request->GetOperandText(), russianOperand);
    });
}

// Success, answer and error are judged separately. An answer text can describe the completed
// command although success is false, so a caller must check the flag before showing it.
void TestDecoderGeneric::bootLoaderAnswers_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("russianAnswer");
    QTest::addColumn<QString>("russianError");

    const QString dump = QStringLiteral("0x53, 0x41, 0x56, 0x52");
    // The four text columns share one dump because hex output reads the same in both languages.
    // The 'S' answer succeeds without a closing CR.
    QTest::newRow("S: always, dump") << Bytes({'S', 'A', 'V', 'R'}) << true << dump << dump << dump << dump;
    QTest::newRow("a: Y") << Bytes({'a', 'Y'}) << true << "Autoincrement support presents" << "0x61, 0x59"
                          << "Поддержка автоинктремента присутствует" << "0x61, 0x59";
    QTest::newRow("a: ?") << Bytes({'a', '?'}) << true << "Autoincrement support is absent" << "0x61, 0x3f"
                          << "Поддержка автоинктремента отсутствует" << "0x61, 0x3f";
    // A mark other than 'Y' or '?' gives "data parsing error", and that text is expected in
    // English even with the Russian catalogue installed.
    QTest::newRow("a: other mark") << Bytes({'a', 'Z'}) << false << "data parsing error" << "0x61, 0x5a"
                                   << "data parsing error" << "0x61, 0x5a";
    // The text is chosen from the mark alone, but success also needs a length of exactly two
    // bytes, so a trailing CR turns this answer into a failure.
    QTest::newRow("a: not exactly two bytes") << Bytes({'a', 'Y', 0x0D}) << false << "Autoincrement support presents"
                                              << "0x61, 0x59, 0x0d" << "Поддержка автоинктремента присутствует"
                                              << "0x61, 0x59, 0x0d";
    QTest::newRow("a: mark missing") << Bytes({'a'}) << false << "data parsing error" << "0x61" << "data parsing error"
                                     << "0x61";
    QTest::newRow("A: CR") << Bytes({'A', 0x0D}) << true << "FLASH address is set" << "0x41, 0x0d"
                           << "Адрес FLASH установлен" << "0x41, 0x0d";
    QTest::newRow("A: no CR") << Bytes({'A'}) << false << "FLASH address is set" << "0x41" << "Адрес FLASH установлен"
                              << "0x41";
    // The size is two bytes with the high one first: 0x01, 0x00 is 256, and 0x00, 0x40 in the next
    // row is 64.
    QTest::newRow("b: available") << Bytes({'b', 'Y', 0x01, 0x00}) << true << "Upload buffer is available, 256 bytes"
                                  << "0x62, 0x59, 0x01, 0x00" << "Буфер загрузки доступен, 256 байт"
                                  << "0x62, 0x59, 0x01, 0x00";
    QTest::newRow("b: not available") << Bytes({'b', 'N', 0x00, 0x40}) << true
                                      << "Upload buffer is not available, 64 bytes" << "0x62, 0x4e, 0x00, 0x40"
                                      << "Буфер загрузки недоступен, 64 байт" << "0x62, 0x4e, 0x00, 0x40";
    // Without the size bytes the sentence cannot be formed, so the answer falls back to the dump,
    // yet the success flag stays true.
    QTest::newRow("b: size missing") << Bytes({'b', 'Y'}) << true << "0x62, 0x59" << "0x62, 0x59" << "0x62, 0x59"
                                     << "0x62, 0x59";
    QTest::newRow("B: done") << Bytes({'B', 0x0D}) << true << "Page upload is finished" << "0x42, 0x0d"
                             << "Загрузка страницы завершена" << "0x42, 0x0d";
    // The device type message needs exactly the command byte and 'N'. One more byte, as in the
    // next row, brings back the plain dump.
    QTest::newRow("B: device type not set") << Bytes({'B', 'N'}) << false << "Page upload is finished"
                                            << "device type is incorrect or not set" << "Загрузка страницы завершена"
                                            << "тип устройства не установлен или некорректен";
    QTest::newRow("B: N among more bytes") << Bytes({'B', 'N', 'N'}) << false << "Page upload is finished"
                                           << "0x42, 0x4e, 0x4e" << "Загрузка страницы завершена" << "0x42, 0x4e, 0x4e";
    QTest::newRow("g: always, dump") << Bytes({'g', 1, 2}) << true << "0x67, 0x01, 0x02" << "0x67, 0x01, 0x02"
                                     << "0x67, 0x01, 0x02" << "0x67, 0x01, 0x02";
    QTest::newRow("e: done") << Bytes({'e', 0x0D}) << true << "FLASH erase is finished" << "0x65, 0x0d"
                             << "Очистка FLASH завершена" << "0x65, 0x0d";
    QTest::newRow("e: device type not set") << Bytes({'e', 'N'}) << false << "FLASH erase is finished"
                                            << "device type is incorrect or not set" << "Очистка FLASH завершена"
                                            << "тип устройства не установлен или некорректен";
    QTest::newRow("E") << Bytes({'E', 0x0D}) << true << "Device is reset" << "0x45, 0x0d" << "Устройство перезапущено"
                       << "0x45, 0x0d";
    QTest::newRow("P") << Bytes({'P', 0x0D}) << true << "Programming mode is engaged" << "0x50, 0x0d"
                       << "Задействован режим программирования" << "0x50, 0x0d";
    QTest::newRow("L") << Bytes({'L', 0x0D}) << true << "Programming mode is not engaged" << "0x4c, 0x0d"
                       << "Режим программирования не задействован" << "0x4c, 0x0d";
    QTest::newRow("p: serial") << Bytes({'p', 'S'}) << true << "Serial bootloader is used" << "0x70, 0x53"
                               << "Используется последовательный загрузчик" << "0x70, 0x53";
    // An unrecognised type is shown as a decimal number: 'X' is 0x58, which prints as 88.
    QTest::newRow("p: other type") << Bytes({'p', 'X'}) << false << "Unknown bootloader type is used: 88" << "0x70, 0x58"
                                   << "Неизвестный тип используеммого загрузчика: 88" << "0x70, 0x58";
    QTest::newRow("p: type missing") << Bytes({'p'}) << false << "0x70" << "0x70" << "0x70" << "0x70";
    QTest::newRow("t: ISP") << Bytes({'t', 'C', '0'}) << true << "Microcontroller code: ISP" << "0x74, 0x43, 0x30"
                            << "Код микроконтроллера: ISP" << "0x74, 0x43, 0x30";
    QTest::newRow("t: UART") << Bytes({'t', 'D', '0'}) << true << "Microcontroller code: UART" << "0x74, 0x44, 0x30"
                             << "Код микроконтроллера: UART" << "0x74, 0x44, 0x30";
    // The text depends on the second byte, while success also needs the character '0' in third
    // place. A zero byte there fails although the code is still named ISP.
    QTest::newRow("t: ISP without '0'") << Bytes({'t', 'C', 0x00}) << false << "Microcontroller code: ISP"
                                        << "0x74, 0x43, 0x00" << "Код микроконтроллера: ISP" << "0x74, 0x43, 0x00";
    QTest::newRow("t: other code") << Bytes({'t', 'X', '0'}) << false << "Microcontroller code: unknown, 88"
                                   << "0x74, 0x58, 0x30" << "Код микроконтроллера: неизвестно, 88" << "0x74, 0x58, 0x30";
    QTest::newRow("T") << Bytes({'T', 0x0D}) << true << "Device type and EEPROM rewrite flag is set" << "0x54, 0x0d"
                       << "Тип устройства и флаг перезаписи EEPROM установлены" << "0x54, 0x0d";
    QTest::newRow("V: always") << Bytes({'V', 1}) << true << "0x56, 0x01" << "0x56, 0x01" << "0x56, 0x01" << "0x56, 0x01";
    QTest::newRow("s: always") << Bytes({'s', 0x1E}) << true << "0x73, 0x1e" << "0x73, 0x1e" << "0x73, 0x1e"
                               << "0x73, 0x1e";
    QTest::newRow("unknown code") << Bytes({'Z', 0x0D}) << false << "unknown response: 0x5a, 0x0d"
                                  << "unknown response: 0x5a, 0x0d" << "неизвестный ответ: 0x5a, 0x0d"
                                  << "неизвестный ответ: 0x5a, 0x0d";
    // The answer text puts "unknown response: " before the raw text, but the error text for a lone
    // '?' goes without that prefix. The empty payload in the next row keeps it in both.
    QTest::newRow("lone ?") << Bytes({'?'}) << false << "unknown response: command not identified"
                            << "command not identified" << "неизвестный ответ: команда не была опознана"
                            << "команда не была опознана";
    QTest::newRow("empty") << QByteArray() << false << "unknown response: empty packet" << "unknown response: empty packet"
                           << "неизвестный ответ: пустой пакет" << "неизвестный ответ: пустой пакет";
}

void TestDecoderGeneric::bootLoaderAnswers()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, success);
    QFETCH(QString, answer);
    QFETCH(QString, error);
    QFETCH(QString, russianAnswer);
    QFETCH(QString, russianError);

    auto response = Make<ORV_BootLoader_response_parser>(payload);
    // Success is checked once, outside the Russian block, because the flag is not a translated
    // text.
    QCOMPARE(response->IsSuccess(), success);
    QCOMPARE(response->GetResponseText(), answer);
    QCOMPARE(response->GetErrorText(), error);
    WithRussian(true, [&] {
        QCOMPARE(response->GetResponseText(), russianAnswer);
        QCOMPARE(response->GetErrorText(), russianError);
    });
}

void TestDecoderGeneric::moduleDecoderRules_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");

    // A program name starts after the command byte and stops at the first zero byte, so the 'C'
    // behind the zero appears in the error dump but not in the name.
    QTest::newRow("program name up to zero") << Bytes({'S', 'A', 'B', 0x00, 'C'}) << 0 << true << "AB"
                                             << "0x53, 0x41, 0x42, 0x00, 0x43";
    QTest::newRow("program name keeps closing CR") << Bytes({'S', 'X', 0x0D}) << 0 << true << "X\r" << "0x53, 0x58, 0x0d";
    QTest::newRow("program name of the command byte alone") << Bytes({'S'}) << 0 << true << "" << "0x53";
    // Byte 0xE9 must become the single character U+00E9. Read as UTF-8, a lone 0xE9 would be an
    // incomplete sequence and give a different text.
    QTest::newRow("program name is Latin-1") << Bytes({'S', 0xE9}) << 0 << true << QString(QChar(0xE9)) << "0x53, 0xe9";
    QTest::newRow("own success: refused") << Bytes({0x04, 'E'}) << 1 << false << "unknown response: 0x04, 0x45"
                                          << "0x04, 0x45";
    // The table's answer rule is applied regardless of success, so even an accepted 0x04 answer
    // reads "unknown response: " followed by its dump.
    QTest::newRow("own success: accepted") << Bytes({0x04, 'O', 'K'}) << 1 << true << "unknown response: 0x04, 0x4f, 0x4b"
                                           << "0x04, 0x4f, 0x4b";
    QTest::newRow("whole and hundredths") << Bytes({0x07, 12, 5, 0x0D}) << 2 << true << "current voltage is 12.05 volt"
                                          << "unknown error: 0x07, 0x0c, 0x05, 0x0d";
    // Two conditions fail at once here: there is no closing CR, so success is false, and there is
    // no hundredths byte, so the answer is a dump.
    QTest::newRow("whole and hundredths too short") << Bytes({0x07, 12}) << 2 << false << "0x07, 0x0c"
                                                    << "unknown error: 0x07, 0x0c";
    // When a row claims its own rules and the derived class does not supply them, the base reports
    // failure despite the closing CR and gives the plain dump for both texts.
    QTest::newRow("own rules left to the base") << Bytes({0x01, 250, 0x0D}) << 3 << false << "0x01, 0xfa, 0x0d"
                                                << "0x01, 0xfa, 0x0d";
    QTest::newRow("unidentified") << Bytes({0x55}) << 0xFF << false << "unknown response: 0x55"
                                  << "unknown response: 0x55";
}

// The table-driven rules and the helpers that a module's own decoder pair builds on.
void TestDecoderGeneric::moduleDecoderRules()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, index);
    QFETCH(bool, success);
    QFETCH(QString, answer);
    QFETCH(QString, error);

    auto response = Make<Sample_response_parser>(payload);
    QCOMPARE(int(response->GetCommandIndex()), index);
    QCOMPARE(int(response->GetCommandCount()), 4);
    QCOMPARE(response->IsSuccess(), success);
    QCOMPARE(response->GetResponseText(), answer);
    QCOMPARE(response->GetErrorText(), error);
}

// The text is the byte after the command times the factor, with three decimals: 250 at 0.02 gives
// 5.000 and 3 at 0.03 gives 0.090. If that byte is absent the result is the dump.
void TestDecoderGeneric::scaledVoltage_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("text");

    QTest::newRow("250 at 0.02") << Bytes({0x01, 250, 0x0D}) << 0.02 << "supply voltage is 5.000 volt";
    QTest::newRow("3 at 0.03") << Bytes({0x01, 3, 0x0D}) << 0.03 << "supply voltage is 0.090 volt";
    QTest::newRow("255 at 0.05") << Bytes({0x01, 255, 0x0D}) << 0.05 << "supply voltage is 12.750 volt";
    QTest::newRow("byte missing") << Bytes({0x01}) << 0.02 << "0x01";
}

void TestDecoderGeneric::scaledVoltage()
{
    QFETCH(QByteArray, payload);
    QFETCH(double, factor);
    QFETCH(QString, text);
    QCOMPARE(Make<Sample_response_parser>(payload)->Voltage(factor), text);
}

// The module's buffers are reused by the next exchange; a decoder must not notice.
void TestDecoderGeneric::payloadIsCopied()
{
    QByteArray frame = Frame(Bytes({'A', 0x12, 0x34}), 3, 1);
    ORV_BootLoader_request_parser request(Data(frame), 3, nullptr);
    // Overwrites the buffer with zeros while it is still allocated. A decoder that had kept the
    // pointer would read zeros and fail the comparisons below, instead of touching freed memory.
    frame.fill('\0');
    QCOMPARE(request.GetOperandText(), QStringLiteral("0x12, 0x34"));
    QCOMPARE(request.GetCommandName(), QStringLiteral("FLASH address setup"));
    // The length is that of the payload, three bytes, and does not include the four header bytes.
    QCOMPARE(int(request.GetLength()), 3);
}

// Creates a QCoreApplication without the GUI, which installing a translator needs. The moc output
// is included after it because the Q_OBJECT classes are defined in this source file and the
// generated code needs their full definitions.
QTEST_GUILESS_MAIN(TestDecoderGeneric)
#include "tst_decoder_generic.moc"
