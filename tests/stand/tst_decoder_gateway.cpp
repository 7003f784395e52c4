// The CAN gateway's frames as the exchange log reads them.

#include "tests/support/decodergolden.h"

#include <QtTest>

#include <iterator>

using golden::Bytes;
using golden::Case;
using golden::kNoOperand;
using golden::kSkippedOperand;

namespace {

// Code, English name and Russian name of each command. The codes have gaps, and the "unknown code"
// case uses one of them, 0x30; giving that code a row here would mean choosing another free code
// for the case.
const golden::CommandName kNames[] = {
    {0x53, "Device reset", "Перезапуск устройства"},
    {0x01, "Supply voltage request", "Запрос напряжения питания"},
    {0x02, "MOb setup", "Настройка МОбов"},
    {0x05, "Enquee message to CAN bus", "Установка сообщений в очередь CAN"},
    {0x06, "CAN controller enable", "Включение CAN-контроллера"},
    {0x07, "CAN controller disable", "Отключение CAN-контроллера"},
    {0x08, "Reinitialize CAN controller", "Перезапуск CAN-контроллера"},
    {0x09, "CAN message counter value request", "Запрос количества сообщений CAN в очереди"},
    {0x0A, "CAN messages request", "Запрос сообщений CAN из очереди"},
    {0x0B, "CAN terminator enable", "Подключение CAN-терминатора"},
    {0x0C, "CAN terminator disable", "Отключение CAN-терминатора"},
    {0x0D, "Unit FLASH page load", "Загрузка страницы во FLASH-память блока"},
    {0x0F, "CAN message transmittion", "Посылка сообщения в CAN-сать"},
    {0x10, "Unit RAM page load", "Загрузка страницы в RAM-память блока"},
    {0x11, "CAN controller error request", "Запрос ошибок CAN-контроллера"},
    {0x13, "CAN controller rate setup", "Установка скорости CAN-контроллера"},
    {0x14, "LLS protocol enable/disable", "Инициализация/Деинициализация LLS-протокола"},
    {0x15, "Read unit NodeID", "Чтение NodeID блока"},
    {0x16, "Enable LLS, Read unit NodeID, Disable LLS",
     "Инициализация LLS-протокола, Чтение NodeID блока, Деинициализация LLS-протокола"},
    {0x17, "Client SDO enable/disable", "Инициализация/Деинициализация SDO клиента"},
    {0x18, "Unit OD read through SDO", "Чтение ОД блока через SDO"},
    {0x19, "Unit OD write through SDO", "Запись ОД блока через SDO"},
    {0x1A, "Wait for unit CAN response", "Ожидание CAN-сообщения от блока"},
    {0x21, "CAN controller enable/disable", "Включение/выключение CAN-контроллера"},
    {0x22, "CAN terminator enable/disable", "Включение/выключение CAN-терминатора"},
    {0x4E, "Program name request", "Запрос имени программы"},
    {0x56, "Firmware version request", "Запрос версии ПО"},
    {0x73, "Signature request", "Запрос сигнатуры"},
};

// Ties the gateway's address and the names of its request and response parsers to the name table.
// The array's length is passed beside it, since a plain pointer to the table would not carry it.
const golden::Module kGateway = {standframe::AddressGateway, "ORV_gateway_request_parser",
                                 "ORV_gateway_response_parser", kNames, int(std::size(kNames))};

// Hands out one shared list, created on the first call and kept until the program ends, so callers
// may hold on to the reference.
const QVector<Case>& Cases()
{
    // The fields run label, request, response, operand text, success flag, answer text and an
    // optional error text, the texts in English and then Russian. Names stop at a zero byte but
    // keep a carriage return: 'G', 'W', '2', 0x00, 'x' reads as "GW2", while "GATE" closed by 0x0D
    // reads as "GATE\r". In the error counters, bit 0 of the last byte gives ERRP and bit 1 gives
    // BOFF: 0x09 is binary 1001, so only ERRP shows, 3 shows both, and 0x80 shows neither. For an
    // unknown code the operand text lists the whole request, code included.
    static const QVector<Case> cases = {
        {"reset", Bytes({'S'}), Bytes({'S', 'G', 'W', '2', 0x00, 'x'}), kNoOperand, true, {"GW2"}},
        {"supply voltage", Bytes({0x01}), Bytes({0x01, 250, 0x0D}), kNoOperand, true,
         {"supply voltage is 5.000 volt", "напряжение питания равно 5.000 вольт"}},
        {"supply voltage missing", Bytes({0x01}), Bytes({0x01}), kNoOperand, false, {"0x01"}},
        {"MOb setup", Bytes({0x02, 0x01, 0x05}), Bytes({0x02, 0x0D}), {"0x01, 0x05"}, true,
         {"MObs are set", "Мобы установлены"},
         {"unknown error: 0x02, 0x0d", "неизвестная ошибка: 0x02, 0x0d"}},
        {"MOb setup refused", Bytes({0x02}), Bytes({0x02, 'c'}), kSkippedOperand, false,
         {"MObs are set", "Мобы установлены"}, {"cmd error", "ошибка cmd"}},
        {"queue", Bytes({0x05, 0x00, 0x01}), Bytes({0x05, 0x0D}), {"0x00, 0x01"}, true,
         {"Messages are put to a CAN bus queue", "Сообщения добавлены в очередь CAN"},
         {"unknown error: 0x05, 0x0d", "неизвестная ошибка: 0x05, 0x0d"}},
        {"queue refused", Bytes({0x05, 0x00, 0x01}), Bytes({0x05, 'c'}), {"0x00, 0x01"}, false,
         {"Messages are put to a CAN bus queue", "Сообщения добавлены в очередь CAN"},
         {"unknown error: 0x05, 0x63", "неизвестная ошибка: 0x05, 0x63"}},
        {"controller enable", Bytes({0x06}), Bytes({0x06, 0x0D}), kNoOperand, true,
         {"CAN controller enabled", "CAN-контроллер включен"}},
        {"controller enable ignores extra bytes", Bytes({0x06, 0x01}), Bytes({0x06}), kNoOperand, false,
         {"CAN controller enabled", "CAN-контроллер включен"}},
        {"controller disable", Bytes({0x07}), Bytes({0x07, 0x0D}), kNoOperand, true,
         {"CAN controller disabled", "CAN-контроллер отключен"}},
        {"controller reinitialize", Bytes({0x08}), Bytes({0x08, 0x0D}), kNoOperand, true,
         {"CAN controller reinitialized", "CAN-контроллер переинициализирован"}},
        {"message counter", Bytes({0x09}), Bytes({0x09, 4, 0x0D}), kNoOperand, true,
         {"4 MObs in a queue", "4 МОБов в очереди"}},
        {"message counter missing", Bytes({0x09}), Bytes({0x09}), kNoOperand, false, {"0x09"}},
        {"messages", Bytes({0x0A}), Bytes({0x0A, 0x01, 0x02, 0x03}), kNoOperand, false, {"0x0a, 0x01, 0x02, 0x03"}},
        {"terminator enable", Bytes({0x0B}), Bytes({0x0B, 0x0D}), kNoOperand, true,
         {"CAN terminator enabled", "CAN-терминатор подключен"}},
        {"terminator disable", Bytes({0x0C}), Bytes({0x0C, 0x0D}), kNoOperand, true,
         {"CAN terminator disabled", "CAN-терминатор отключен"}},
        {"FLASH page load", Bytes({0x0D, 0x00, 0x10, 0xAA}), Bytes({0x0D, 0x0D}), {"0x00, 0x10, 0xaa"}, true,
         {"Unit FLASH page loaded", "Страница  FLASH загружена"},
         {"Data load error: 0x0d, 0x0d", "Ошибка загрузки данных: 0x0d, 0x0d"}},
        {"transmission", Bytes({0x0F, 0x01, 0x23, 0x08}), Bytes({0x0F, 0x0D}), {"0x01, 0x23, 0x08"}, true,
         {"CAN messages are sent", "Сообщения CAN отправлены"},
         {"unknown error: 0x0f, 0x0d", "неизвестная ошибка: 0x0f, 0x0d"}},
        {"RAM page load refused", Bytes({0x10}), Bytes({0x10, 'E'}), kSkippedOperand, false,
         {"Unit RAM page loaded", "Страница RAM загружена"}, {"Page write error", "Ошибка записи страницы"}},
        {"error counters", Bytes({0x11}), Bytes({0x11, 3, 0x80}), kNoOperand, false,
         {"CAN transmitter errors: 3, CAN receiver errors: 128",
          "ошибок CAN передатчика: 3, ошибок CAN приёмника: 128"}},
        // 0x82 has bit 1 set: the flag is read from the count's own byte.
        {"error counters, BOFF within the count", Bytes({0x11}), Bytes({0x11, 3, 0x82}), kNoOperand, false,
         {"CAN transmitter errors: 3, CAN receiver errors: 130, BOFF flag",
          "ошибок CAN передатчика: 3, ошибок CAN приёмника: 130, BOFF флаг"}},
        {"error counters with both flags", Bytes({0x11}), Bytes({0x11, 0, 3}), kNoOperand, false,
         {"CAN transmitter errors: 0, CAN receiver errors: 3, ERRP flag, BOFF flag",
          "ошибок CAN передатчика: 0, ошибок CAN приёмника: 3, ERRP флаг, BOFF флаг"}},
        {"error counters, ERRP alone", Bytes({0x11}), Bytes({0x11, 1, 0x09}), kNoOperand, false,
         {"CAN transmitter errors: 1, CAN receiver errors: 9, ERRP flag",
          "ошибок CAN передатчика: 1, ошибок CAN приёмника: 9, ERRP флаг"}},
        {"error counters missing", Bytes({0x11}), Bytes({0x11, 5}), kNoOperand, false, {"0x11, 0x05"}},
        {"rate", Bytes({0x13, 0x03}), Bytes({0x13, 0x0D}), {"0x03"}, true,
         {"CAN controller parameter accepted", "Настройки CAN-контроллера приняты"}},
        {"LLS", Bytes({0x14, 0x01}), Bytes({0x14, 0x0D}), {"0x01"}, true,
         {"LLS protocol status is set", "Состояние LLS-протокола установлено"}},
        {"NodeID", Bytes({0x15, 0x01}), Bytes({0x15, 0x07, 0x0D}), {"0x01"}, true,
         {"Unit NodeID = 0x07", "NodeID блока = 0x07"}},
        {"NodeID missing", Bytes({0x15, 0x01}), Bytes({0x15}), {"0x01"}, false, {"0x15"}},
        {"NodeID through LLS", Bytes({0x16, 0x01}), Bytes({0x16, 0x2F, 0x0D}), {"0x01"}, true,
         {"Unit NodeID = 0x2f", "NodeID блока = 0x2f"}},
        {"client SDO", Bytes({0x17, 0x01}), Bytes({0x17, 0x0D}), {"0x01"}, true,
         {"Client SDO status is set", "Состояние SDO клиента установлено"}},
        // Not a success: the count byte 0x2A claims 42 bytes where one came. The bytes are listed as they came.
        {"OD read", Bytes({0x18, 0x00, 0x10, 0x00}), Bytes({0x18, 0x2A, 0x00, 0x0D}), {"0x00, 0x10, 0x00"}, false,
         {"Unit OD read through SDO finished: 0x2a, 0x00, 0x0d", "Чтение ОД блока через SDO завершено: 0x2a, 0x00, 0x0d"}},
        {"OD read without data", Bytes({0x18, 0x00, 0x10, 0x00}), Bytes({0x18}), {"0x00, 0x10, 0x00"}, false,
         kSkippedOperand},
        {"OD write", Bytes({0x19, 0x00, 0x10, 0x00, 0x05}), Bytes({0x19, 0x0D}), {"0x00, 0x10, 0x00, 0x05"}, true,
         {"Unit OD write through SDO finished", "Запись ОД блока через SDO завершена"}},
        {"wait for unit", Bytes({0x1A}), Bytes({0x1A, 0x0D}), kNoOperand, true,
         {"Unit CAN response detected", "CAN-сообщение от блока получено"}},
        {"controller on/off", Bytes({0x21, 0x01}), Bytes({0x21, 0x0D}), {"0x01"}, true,
         {"CAN controller status is set", "Состояние CAN-контроллера установлено"}},
        {"terminator on/off", Bytes({0x22, 0x00}), Bytes({0x22, 0x0D}), {"0x00"}, true,
         {"CAN terminator status is set", "Состояние CAN-терминатора установлено"}},
        {"program name", Bytes({'N'}), Bytes({'N', 'G', 'A', 'T', 'E', 0x0D}), kNoOperand, true, {"GATE\r"}},
        {"program name without CR", Bytes({'N'}), Bytes({'N', 'G', 'W'}), kNoOperand, false, {"GW"}},
        // A closed name of any length is a success (the program reads up to seven bytes of it).
        {"program name, whole", Bytes({'N'}), Bytes({'N', 'G', 'A', 'T', 'E', 'W', 'A', 'Y', 0x0D}), kNoOperand, true,
         {"GATEWAY\r"}},
        {"version", Bytes({'V'}), Bytes({'V', 1, 2}), kNoOperand, false, {"0x56, 0x01, 0x02"}},
        {"version, whole", Bytes({'V'}), Bytes({'V', 1, 2, 0x0D}), kNoOperand, true, {"0x56, 0x01, 0x02, 0x0d"}},
        {"signature", Bytes({'s'}), Bytes({'s', 0x1E, 0x95}), kNoOperand, true, {"0x73, 0x1e, 0x95"}},
        {"unknown code", Bytes({0x30, 0x01}), Bytes({0x30, 0x0D}), {"0x30, 0x01"}, false,
         {"unknown response: 0x30, 0x0d", "неизвестный ответ: 0x30, 0x0d"},
         {"unknown response: 0x30, 0x0d", "неизвестный ответ: 0x30, 0x0d"}},
        {"command not known to the gateway", Bytes({0x06}), Bytes({'?'}), kNoOperand, false,
         {"unknown response: command not identified", "неизвестный ответ: команда не была опознана"},
         {"command not identified", "команда не была опознана"}},
        {"empty frames", QByteArray(), QByteArray(), {"empty packet", "пустой пакет"}, false,
         {"unknown response: empty packet", "неизвестный ответ: пустой пакет"},
         {"unknown response: empty packet", "неизвестный ответ: пустой пакет"}},
    };
    return cases;
}

// Refusal letters in byte 1 of the four command groups that have them.
struct Refusal
{
    // Becomes the name of the data row, so it is what the test output shows when this entry fails.
    const char* tag;
    // Command code, sent as byte 0 of the answer. It also decides which fallback prefix refusals()
    // expects.
    int code;
    // The refusal letter, sent as byte 1. Case matters: for 0x02, 'I' is an ID error and 'i' an
    // IDE error.
    char mark;
    // Exact expected text. For a letter the command does not have, this is the fallback text with
    // the dump of both bytes, such as 0x4e for 'N'.
    const char* english;
    // The same text under the Russian catalogue. It is kept as UTF-8 bytes and decoded with
    // fromUtf8 at the comparison.
    const char* russian;
};

// A letter has a meaning only together with its command: 'E' is a wrong MOb quantity for 0x02, an
// incorrect MOb for 0x05 and 0x0F, and a page write error for 0x0D and 0x10. The rows marked "is
// not its" send a letter that belongs to another group and expect a dump, prefixed "Data load
// error" for the two page loads and "unknown error" for the other three commands. The last row
// uses 0x13, which has no letters, and expects the bare dump. When a command gains a letter, its
// "is not its" row may have to change too.
const Refusal kRefusals[] = {
    {"MOb setup E", 0x02, 'E', "MOb quantity error", "Неверное количество МОбов"},
    {"MOb setup H", 0x02, 'H', "Handle error", "ошибка Handle"},
    {"MOb setup I", 0x02, 'I', "ID error", "ошибка ID"},
    {"MOb setup c", 0x02, 'c', "cmd error", "ошибка cmd"},
    {"MOb setup d", 0x02, 'd', "dlc error", "ошибка dlc"},
    {"MOb setup i", 0x02, 'i', "IDE error", "ошибка IDE"},
    {"MOb setup r", 0x02, 'r', "rtr error", "ошибка rtr"},
    {"MOb setup N is not its", 0x02, 'N', "unknown error: 0x02, 0x4e", "неизвестная ошибка: 0x02, 0x4e"},
    {"MOb setup T is not its", 0x02, 'T', "unknown error: 0x02, 0x54", "неизвестная ошибка: 0x02, 0x54"},
    {"queue E", 0x05, 'E', "Incorrect MOb", "Некорректный МОб"},
    {"queue H", 0x05, 'H', "Handle error", "ошибка Handle"},
    {"queue I", 0x05, 'I', "ID error", "ошибка ID"},
    {"queue N", 0x05, 'N', "CAN-controller not active", "CAN-контроллер не включен"},
    {"queue d", 0x05, 'd', "dlc error", "ошибка dlc"},
    {"queue r", 0x05, 'r', "rtr error", "ошибка rtr"},
    {"queue T is not its", 0x05, 'T', "unknown error: 0x05, 0x54", "неизвестная ошибка: 0x05, 0x54"},
    {"queue i is not its", 0x05, 'i', "unknown error: 0x05, 0x69", "неизвестная ошибка: 0x05, 0x69"},
    {"transmission E", 0x0F, 'E', "Incorrect MOb", "Некорректный МОб"},
    {"transmission H", 0x0F, 'H', "Handle error", "ошибка Handle"},
    {"transmission I", 0x0F, 'I', "ID error", "ошибка ID"},
    {"transmission N", 0x0F, 'N', "CAN-controller not active", "CAN-контроллер не включен"},
    {"transmission T", 0x0F, 'T', "Timeout", "Превышено время ожидания"},
    {"transmission d", 0x0F, 'd', "dlc error", "ошибка dlc"},
    {"transmission r", 0x0F, 'r', "rtr error", "ошибка rtr"},
    {"transmission c is not its", 0x0F, 'c', "unknown error: 0x0f, 0x63", "неизвестная ошибка: 0x0f, 0x63"},
    {"FLASH page E", 0x0D, 'E', "Page write error", "Ошибка записи страницы"},
    {"FLASH page T", 0x0D, 'T', "No response trom the unit", "Нет ответа от блока"},
    {"FLASH page V", 0x0D, 'V', "Data verification failed", "Ошибка проверки данных"},
    {"FLASH page H is not its", 0x0D, 'H', "Data load error: 0x0d, 0x48", "Ошибка загрузки данных: 0x0d, 0x48"},
    {"RAM page E", 0x10, 'E', "Page write error", "Ошибка записи страницы"},
    {"RAM page T", 0x10, 'T', "No response trom the unit", "Нет ответа от блока"},
    {"RAM page V", 0x10, 'V', "Data verification failed", "Ошибка проверки данных"},
    {"RAM page N is not its", 0x10, 'N', "Data load error: 0x10, 0x4e", "Ошибка загрузки данных: 0x10, 0x4e"},
    {"letters of other groups mean nothing", 0x13, 'E', "0x13, 0x45", "0x13, 0x45"},
};

} // namespace

// Extends the shared decoder cases with the refusal letters, checked in three forms: the letter
// alone after the code, the letter followed by more bytes, and the letter left out.
class TestDecoderGateway : public golden::DecoderTest
{
    Q_OBJECT

public:
    // Cases() is first called here, when main() creates the test object. By then kGateway and the
    // name table, which are globals of this same source, have been initialized.
    TestDecoderGateway() : DecoderTest(kGateway, Cases()) {}

private slots:
    // Supplies the rows for refusals(). Qt Test finds it by the _data suffix, so the two slots
    // must be renamed together.
    void refusals_data();
    void refusals();

    // A refusal without its letter says nothing more than the answer itself.
    void refusalWithoutItsLetter()
    {
        // These are the same five codes that refusals() counts as refusable, so a new command with
        // refusal letters has to be added in both places. A failed comparison leaves the slot at
        // once, and the codes after it are then not tried.
        for (int code : {0x02, 0x05, 0x0D, 0x0F, 0x10}) {
            const auto response = kGateway.Response(Bytes({code}));
            // For 0x02 the expected text is just "0x02": with no byte 1 there is nothing to look
            // up, and neither fallback prefix appears.
            QCOMPARE(response->GetErrorText(), golden::Dump(Bytes({code})));
        }
    }
};

// Creates one data row per table entry, so each letter passes or fails under its own name and a
// failure does not stop the rest.
void TestDecoderGateway::refusals_data()
{
    // Only the index travels through Qt's test data. That way Refusal needs no registration as a
    // meta type, and the row is read from the table again in refusals().
    QTest::addColumn<int>("row");
    // The bound comes from the array, so new entries are picked up by themselves. The cast to int
    // keeps the comparison with i signed on both sides.
    for (int i = 0; i < int(std::size(kRefusals)); ++i)
        QTest::newRow(kRefusals[i].tag) << i;
}

// Checks the two-byte answer in both languages first, then shows that the same letter loses its
// meaning as soon as the answer is longer.
void TestDecoderGateway::refusals()
{
    QFETCH(int, row);
    // The index cannot run past the end, because refusals_data() produced it from this same array.
    const Refusal& refusal = kRefusals[row];
    // For "queue N" the frame is 0x05, 0x4E. The letter must be the last byte, with no 0x0D after
    // it, for the lookup to apply.
    const auto response = kGateway.Response(Bytes({refusal.code, refusal.mark}));
    QVERIFY(!response->IsSuccess());
    QCOMPARE(response->GetErrorText(), QString::fromUtf8(refusal.english));
    // The response made above is asked again while the Russian catalogue is active, so its text
    // must follow the current language. A QCOMPARE that fails in here leaves only the lambda, and
    // the longer answers below are still checked.
    catalogue.InRussian([&] { QCOMPARE(response->GetErrorText(), QString::fromUtf8(refusal.russian)); });
    // The same letter in an answer that is not the letter answer (closed, or with more after it) names
    // no reason: it is shown as it came.
    const bool pageLoad = refusal.code == 0x0D || refusal.code == 0x10;
    // Picks the commands whose longer answers get a prefixed dump. The two page loads are kept
    // apart in pageLoad because their prefix differs.
    const bool refusable = pageLoad || refusal.code == 0x02 || refusal.code == 0x05 || refusal.code == 0x0F;
    // Of the codes in the table only 0x13 stops here. Its error text is a bare dump, so the
    // prefixed text expected below would not match.
    if (!refusable)
        return;
    // For "MOb setup E" the two frames are 0x02, 0x45, 0x0D and 0x02, 0x45, 0x01, 0x0D. The first
    // is the letter closed by a carriage return, the second has a further byte in between.
    for (const QByteArray& longer : {Bytes({refusal.code, refusal.mark, 0x0D}), Bytes({refusal.code, refusal.mark, 1, 0x0D})}) {
        const auto other = kGateway.Response(longer);
        // The expected text is put together from the prefix and the dump of the whole frame: 0x10
        // with 'T' and 0x0D gives "Data load error: 0x10, 0x54, 0x0d". The letter's own meaning
        // must not appear, even for letters the command does have. This comparison runs outside
        // InRussian, so the English prefixes apply.
        QCOMPARE(other->GetErrorText(), (pageLoad ? QStringLiteral("Data load error: ") : QStringLiteral("unknown error: "))
                                            + golden::Dump(longer));
    }
}

// Provides main() with a core application only, as nothing here needs a GUI. The include after it
// brings in the meta-object code for the class above and must stay below its definition.
QTEST_GUILESS_MAIN(TestDecoderGateway)
#include "tst_decoder_gateway.moc"
