// The BDM loader's frames as the exchange log reads them.

#include "tests/support/decodergolden.h"

#include <QtTest>

#include <iterator>

using golden::Bytes;
using golden::Case;
using golden::kNoOperand;
using golden::kSkippedOperand;

namespace {

// Each row holds the command code, its English name and its Russian name. 0x53, 0x4E, 0x56 and
// 0x73 are the ASCII letters S, N, V and s, which the cases below write as characters. 0x09 has no
// row, and the "unknown code" case depends on that gap.
const golden::CommandName kNames[] = {
    {0x53, "Device reset", "Перезапуск устройства"},
    {0x01, "Supply voltage request", "Запрос напряжения питания"},
    {0x02, "Unit reset", "Перезапуск блока"},
    {0x03, "Unit FLASH read", "Чтение FLASH-памяти блока"},
    {0x04, "Unit FLASH write", "Запись FLASH-памяти блока"},
    {0x05, "FLASH sector erase", "Очистка сектора FLASH-памяти"},
    {0x06, "Unit FLASH page load", "Загрузка страницы во FLASH-память блока"},
    {0x07, "Unit FLASH page read", "Чтение страницы FLASH-памяти блока"},
    {0x08, "FLASH number and bank setup", "Настройка номера и банка FLASH-памяти"},
    {0x0A, "Unit EEPROM data setup", "Настройка EEPROM-данных блока"},
    {0x0B, "Unit NodeID read", "Чтение NodeID блока"},
    {0x0C, "RAB bulb state setup", "Установка состояния лампы РАБ"},
    {0x0D, "OBM bulb state setup", "Установка состояния лампы ОБМ"},
    {0x4E, "Program name request", "Запрос имени программы"},
    {0x56, "Firmware version request", "Запрос версии ПО"},
    {0x73, "Signature request", "Запрос сигнатуры"},
};

// The table is passed with its length. std::size takes that length from the array itself, so a new
// row in kNames is counted without a change here.
const golden::Module kBdmLoader = {standframe::AddressBdmLoader, "ORV_BDMLoad_request_parser",
                                   "ORV_BDMLoad_response_parser", kNames, int(std::size(kNames))};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid for the whole test run.
const QVector<Case>& Cases()
{
    // A row holds its label, the request, the response, the operand text, the success flag, the
    // answer text and, in some rows, the error text; texts come as English, then Russian. The
    // success flag does not simply follow a closing 0x0D: the signature succeeds without one, and
    // the page read is unsuccessful with one. In the misaligned erase, address 0x4010 leaves 0x10
    // over a multiple of 0x100, but the reason text comes from byte 1 of the response, which is 0.
    // The closed answer 0x05, 0x0D has 13 there, which is no known reason, so its error text is a
    // dump.
    static const QVector<Case> cases = {
        {"reset", Bytes({'S'}), Bytes({'S', 'B', 'D', 'M', 0x0D}), kNoOperand, true, {"BDM\r"}},
        {"reset, name alone", Bytes({'S'}), Bytes({'S'}), kNoOperand, true, {""}},
        {"supply voltage", Bytes({0x01}), Bytes({0x01, 0xFA, 0x0D}), kNoOperand, true,
         {"supply voltage is 5.000 volt", "напряжение питания равно 5.000 вольт"}},
        {"supply voltage missing", Bytes({0x01}), Bytes({0x01}), kNoOperand, false, {"0x01"}},
        {"unit reset", Bytes({0x02, 0x01}), Bytes({0x02, 0x0D}), {"0x01"}, true, {"Unit is reset", "Блок перезапущен"}},
        {"FLASH read", Bytes({0x03, 0x00, 0x80, 0x00}), Bytes({0x03, 0x12, 0x34, 0x0D}), {"0x00, 0x80, 0x00"}, true,
         {"unknown response: 0x03, 0x12, 0x34, 0x0d", "неизвестный ответ: 0x03, 0x12, 0x34, 0x0d"}},
        {"FLASH write", Bytes({0x04, 0x00, 0x80, 0x55}), Bytes({0x04, 0x0D}), {"0x00, 0x80, 0x55"}, true,
         {"Unit FLASH written", "Запись во FLASH блока произведена"}},
        {"sector erase", Bytes({0x05, 0x40, 0x00}), Bytes({0x05, 0x0D}), {"0x40, 0x00"}, true,
         {"FLASH sector is erased", "FLASH сектор очищен"},
         {"unknown error: 0x05, 0x0d", "неизвестная ошибка: 0x05, 0x0d"}},
        {"sector erase misaligned", Bytes({0x05, 0x40, 0x10}), Bytes({0x05, 0x00}), {"0x40, 0x10"}, false,
         {"FLASH sector is erased", "FLASH сектор очищен"},
         {"address is not dividable by 0x100", "адрес не кратен 0x100"}},
        {"sector erase, reason missing", Bytes({0x05}), Bytes({0x05}), kSkippedOperand, false,
         {"FLASH sector is erased", "FLASH сектор очищен"}, kSkippedOperand},
        {"page load", Bytes({0x06, 0x40, 0x00, 0x01}), Bytes({0x06, 0x0D}), {"0x40, 0x00, 0x01"}, true,
         {"Unit FLASH page loaded", "Страница  FLASH загружена"},
         {"unknown error: 0x06, 0x0d", "неизвестная ошибка: 0x06, 0x0d"}},
        {"page load misaligned", Bytes({0x06, 0x40, 0x10}), Bytes({0x06, 0x00}), {"0x40, 0x10"}, false,
         {"Unit FLASH page loaded", "Страница  FLASH загружена"},
         {"address is not dividable by 0x80", "адрес не кратен 0x80"}},
        {"page load, reason missing", Bytes({0x06}), Bytes({0x06}), kSkippedOperand, false,
         {"Unit FLASH page loaded", "Страница  FLASH загружена"}},
        {"page read", Bytes({0x07, 0x40, 0x00}), Bytes({0x07, 0x12, 0x34, 0x0D}), {"0x40, 0x00"}, false,
         {"unknown response: 0x07, 0x12, 0x34, 0x0d", "неизвестный ответ: 0x07, 0x12, 0x34, 0x0d"}},
        {"page read cut", Bytes({0x07, 0x40, 0x00}), Bytes({0x07, 0x12}), {"0x40, 0x00"}, false,
         {"unknown response: 0x07, 0x12", "неизвестный ответ: 0x07, 0x12"}},
        {"FLASH number and bank", Bytes({0x08, 0x01, 0x02}), Bytes({0x08, 0x0D}), {"0x01, 0x02"}, true,
         {"FLASH number and bank are set", "Номер и банк FLASH установлены"}},
        {"EEPROM data", Bytes({0x0A, 0x10, 0x20}), Bytes({0x0A, 0x0D}), {"0x10, 0x20"}, true,
         {"Unit EEPROM data is set", "Данные EEPROM блока установлены"}},
        {"NodeID", Bytes({0x0B}), Bytes({0x0B, 0x2F, 0x0D}), kNoOperand, true,
         {"Unit NodeID = 0x2f", "NodeID блока = 0x2f"}},
        {"NodeID missing", Bytes({0x0B}), Bytes({0x0B}), kNoOperand, false, {"0x0b"}},
        {"RAB bulb", Bytes({0x0C, 0x01}), Bytes({0x0C, 0x0D}), {"0x01"}, true,
         {"RAB bulb state is set", "Состояние лампы РАБ установлено"}},
        {"OBM bulb", Bytes({0x0D}), Bytes({0x0D, 0x0D}), kSkippedOperand, true,
         {"OBM bulb state is set", "Состояние лампы ОБМ установлено"}},
        {"program name", Bytes({'N'}), Bytes({'N', 'B', 'D', 'M', 0x00, 0x0D}), kNoOperand, true, {"BDM"}},
        {"version", Bytes({'V'}), Bytes({'V', 2, 7}), kNoOperand, false, {"0x56, 0x02, 0x07"}},
        {"signature", Bytes({'s'}), Bytes({'s', 0x1E, 0x95, 0x0F}), kNoOperand, true, {"0x73, 0x1e, 0x95, 0x0f"}},
        {"unknown code", Bytes({0x09, 0x01}), Bytes({0x09, 0x0D}), {"0x09, 0x01"}, false,
         {"unknown response: 0x09, 0x0d", "неизвестный ответ: 0x09, 0x0d"},
         {"unknown response: 0x09, 0x0d", "неизвестный ответ: 0x09, 0x0d"}},
        {"command not known to the loader", Bytes({0x0B}), Bytes({'?'}), kNoOperand, false,
         {"unknown response: command not identified", "неизвестный ответ: команда не была опознана"},
         {"command not identified", "команда не была опознана"}},
    };
    return cases;
}

} // namespace

// Adds a table of refusal reasons to the request and response cases that it hands to the shared
// base class. Each refusal is a two-byte answer: the command code, then a numeric reason.
class TestDecoderBdmLoader : public golden::DecoderTest
{
    Q_OBJECT

public:
    TestDecoderBdmLoader() : DecoderTest(kBdmLoader, Cases()) {}

private slots:
    void refusals_data();
    void refusals();
};

// Qt Test pairs this slot with refusals() by the _data suffix. The column names and types must
// match the QFETCH calls there, and the plain string literals are stored as QString, decoded from
// UTF-8, which keeps the Russian texts intact.
void TestDecoderBdmLoader::refusals_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");

    // Reason 0 depends on the command: sector erase demands a multiple of 0x100, page load a
    // multiple of 0x80. Reasons 1 and 2 read the same for both commands, and reason 3 differs
    // again.
    QTest::newRow("erase 0") << 0x05 << 0 << "address is not dividable by 0x100" << "адрес не кратен 0x100";
    QTest::newRow("erase 1") << 0x05 << 1 << "incorrect rate set to BDM" << "некорректная скорость в BDM";
    QTest::newRow("erase 2") << 0x05 << 2 << "FLASH errors are not reset" << "ошибки FLASH не очищены";
    QTest::newRow("erase 3") << 0x05 << 3 << "sector cleanup error" << "ошибка очистки сектора";
    // 4 is the first value past the known reasons 0 to 3, so the text falls back to a dump of the
    // whole answer.
    QTest::newRow("erase 4") << 0x05 << 4 << "unknown error: 0x05, 0x04" << "неизвестная ошибка: 0x05, 0x04";
    // The cast is needed because the column is declared as int and Qt Test insists on that exact
    // type. 'E' is 0x45, or 69, far outside the known reasons.
    QTest::newRow("erase, a letter is no reason") << 0x05 << int('E') << "unknown error: 0x05, 0x45"
                                                   << "неизвестная ошибка: 0x05, 0x45";
    QTest::newRow("page 0") << 0x06 << 0 << "address is not dividable by 0x80" << "адрес не кратен 0x80";
    QTest::newRow("page 1") << 0x06 << 1 << "incorrect rate set to BDM" << "некорректная скорость в BDM";
    QTest::newRow("page 2") << 0x06 << 2 << "FLASH errors are not reset" << "ошибки FLASH не очищены";
    QTest::newRow("page 3") << 0x06 << 3 << "page write error" << "ошибка записи страницы";
    // The largest byte value must come out as 0xff, which shows that the reason is treated as
    // unsigned and not as -1.
    QTest::newRow("page 255") << 0x06 << 255 << "unknown error: 0x06, 0xff" << "неизвестная ошибка: 0x06, 0xff";
    // Command 0x04 has no list of reasons, so the same value 1 that has a meaning for 0x05 and
    // 0x06 gives the bare dump, without the "unknown error" prefix.
    QTest::newRow("other commands have no reasons") << 0x04 << 1 << "0x04, 0x01" << "0x04, 0x01";
}

// Builds the answer from the row and asks the same response object for its error text in both
// languages, so the text has to be chosen when it is requested and not when the response is
// created.
void TestDecoderBdmLoader::refusals()
{
    QFETCH(int, code);
    QFETCH(int, reason);
    QFETCH(QString, english);
    QFETCH(QString, russian);

    // For the row "erase 3" the frame is 0x05, 0x03. It has no closing 0x0D.
    const auto response = kBdmLoader.Response(Bytes({code, reason}));
    QVERIFY(!response->IsSuccess());
    QCOMPARE(response->GetErrorText(), english);
    // A failed QCOMPARE returns only from the lambda, not from the slot. The failure is still
    // recorded, but any step added after this line would run all the same.
    catalogue.InRussian([&] { QCOMPARE(response->GetErrorText(), russian); });
}

// The generated main() makes a core application without a GUI. The .moc include below has to
// follow the class, because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDecoderBdmLoader)
#include "tst_decoder_bdmloader.moc"
