// Module M1's frames as the exchange log reads them.

#include "tests/support/decodergolden.h"

#include <QtTest>

#include <iterator>

using golden::Bytes;
using golden::Case;
using golden::kNoOperand;
using golden::kSkippedOperand;

namespace {

// Each entry is a command code with its English and Russian names. Codes that are printable
// characters appear as such in the rows below: 0x53 is 'S', 0x4E 'N', 0x56 'V', 0x73 's', and 0x30
// to 0x33 are '0' to '3'. Codes 0x16 and 0x20 have no entry, and the rows using them expect an
// unknown response, so naming either code here means changing those rows as well. The strings are
// expected output: editing a spelling changes what the test asks for, not what the decoder says.
const golden::CommandName kNames[] = {
    {0x53, "Device reset", "Перезапуск устройства"},
    {0x01, "Power connection setup", "Установка соединения цепей питания"},
    {0x02, "Data transmittion through SPI with SYNC", "Передача данных через SPI с установкой SYNC"},
    {0x03, "DPS setup", "Установка ДПС"},
    {0x04, "UART4 rate setup and statistics reset", "Настройка и сброс статистики USART4"},
    {0x05, "UART4 data reception/transmittion", "Приём/передача данных через USART4"},
    {0x06, "ADC channel value request", "Запрос значения канала АЦП"},
    {0x07, "DAC setup", "Настройка ЦАП"},
    {0x08, "CAN MailBox setup", "Настройка CAN MailBox-а"},
    {0x09, "CAN controller enable/disable", "Включение/выключение CAN-контроллера"},
    {0x0A, "CAN message transmittion", "Посылка сообщения в CAN-сать"},
    {0x0B, "CAN messages request", "Запрос сообщений CAN из очереди"},
    {0x0C, "Output port setup", "Установка порта вывода"},
    {0x0D, "Channel cal values setup", "Установка калибровочных значений канала"},
    {0x0E, "CAN controller rate setup and enable", "Настройка и включение CAN-контроллера"},
    {0x0F, "Internal DAC sinewave mode setup", "Установка внутреннего ЦАП в режим синуса"},
    {0x10, "RS-485 slave mode setup", "Настройка Slave-режима RS-485"},
    {0x11, "BGARN data reception", "Приём данных BGARN"},
    {0x12, "Resistance setup", "Насторйка сопротивления"},
    {0x13, "External DAC setup", "Настройка внешнего ЦАП"},
    {0x14, "48RC short setup", "Установка к.з. 48В"},
    {0x15, "Internal DAC 5V sinewave mode setup", "Установка внутреннего ЦАП в режим 5В синуса"},
    {0x30, "LCD cal reset", "Сброс калибровки ЖКИ"},
    {0x31, "LCD show message", "Вывод сообщения на ЖКИ"},
    {0x32, "Show output system config to LCD", "Сообщение о конфигурации системы для вывода на ЖКИ"},
    {0x33, "Date/time setup", "Настройка даты/времени"},
    {0x4E, "Program name request", "Запрос имени программы"},
    {0x56, "Firmware version request", "Запрос версии ПО"},
    {0x73, "Signature request", "Запрос сигнатуры"},
};

// Ties M1's address to its two parser names and the name table. The table's length is taken from
// the array, so a new command needs no second edit. The generic rows reach the decoder through
// this object, and so does outputPorts(), which builds its requests with kM1.Request().
const golden::Module kM1 = {standframe::AddressM1, "ORV_ARMSupply_request_parser", "ORV_ARMSupply_response_parser",
                            kNames, int(std::size(kNames))};

// The answer to 0x01 carries no connection number, so its text is the same whatever was asked for.
// Request 0x01, 0x07 names an unknown connection, yet its answer 0x01, 0x0D still gets this text
// and counts as a success. A bare 0x01 keeps the text but is no success, as the closing 0x0D is
// absent.
const golden::Said kConnectionSet = {"Power connection is set", "Соединения цепей питания установлены"};
// A bad port, a bad state or a missing state shows in the operand text alone. Port 20, state 2 and
// a request cut after the port are all answered with 0x0C, 0x0D, and each of these rows expects
// this text and a success.
const golden::Said kPortSet = {"Output port is set", "Выходной порт установлен"};

// A row holds its name, the request, the response, the operand text read from the request, the
// success flag and the response text; some rows end with one more pair of texts. Frames begin at
// the command code, with no address in front. Text pairs are English first, then Russian.
// kNoOperand stands where the command carries nothing after its code, kSkippedOperand where a
// command that takes operands came without all of them, as in 0x0C, 14 with no state.
const QVector<Case>& Cases()
{
    // Plain operands are printed without the code, so 0x02, 0x0A, 0x55 gives "0x0a, 0x55", while
    // an unknown value prints the whole frame: 0x01, 0x07 gives both bytes. An answer lacking its
    // closing 0x0D is no success here, with the signature as the exception. In the answer 0x0D,
    // 0x0D of the cal values row the first byte is the command code and the second the closing
    // one. ADC bytes 3 and 5 read as 3.05 volt; when the second is absent, the text falls back to
    // the raw bytes.
    static const QVector<Case> cases = {
        {"reset", Bytes({'S'}), Bytes({'S', 'M', '1', 0x0D}), kNoOperand, true, {"M1\r"}},
        {"reset without CR", Bytes({'S'}), Bytes({'S', 'M', '1'}), kNoOperand, false, {"M1"}},
        {"disconnect lines", Bytes({0x01, 0}), Bytes({0x01, 0x0D}), {"Disconnect lines", "Отключить линии"}, true,
         kConnectionSet},
        {"connection 1", Bytes({0x01, 1}), Bytes({0x01, 0x0D}), {"RC_GND <-> PS_OUT1-, 48_RC <-> PS_OUT1+"}, true,
         kConnectionSet},
        {"connection 2", Bytes({0x01, 2}), Bytes({0x01, 0x0D}), {"RC_GND <-> PS_OUT1-, BKORD_IN <-> PS_OUT1+"}, true,
         kConnectionSet},
        {"connection 3", Bytes({0x01, 3}), Bytes({0x01, 0x0D}), {"RC_GND <-> LOAD-, 48_RC <-> LOAD+"}, true,
         kConnectionSet},
        {"unknown connection", Bytes({0x01, 7}), Bytes({0x01, 0x0D}),
         {"unknown connecion: 0x01, 0x07", "неизвестное подключение: 0x01, 0x07"}, true, kConnectionSet},
        {"connection missing", Bytes({0x01}), Bytes({0x01}), kSkippedOperand, false, kConnectionSet},
        {"SPI with SYNC", Bytes({0x02, 0x0A, 0x55}), Bytes({0x02, 0x0D}), {"0x0a, 0x55"}, true,
         {"SPI data packets are sent with SYNC set", "Пакеты SPI-данных отправлены с установкой SYNC"}},
        {"DPS", Bytes({0x03, 0x01}), Bytes({0x03, 0x0D}), {"0x01"}, true,
         {"DPS setup accepted", "Настройка ДПС произведена"}},
        {"UART4 rate", Bytes({0x04, 0x00, 0x4B}), Bytes({0x04, 0x0D}), {"0x00, 0x4b"}, true,
         {"UART4 rate is set and statistics is reset", "Скорость UART4 утановлена, статистика сброшена"}},
        // Not a success: the count byte 0x31 claims 49 received bytes where one came.
        {"UART4 data", Bytes({0x05, 0x31}), Bytes({0x05, 0x31, 0x32, 0x0D}), {"0x31"}, false,
         {"0x05, 0x31, 0x32, 0x0d"}},
        {"ADC value", Bytes({0x06, 0x02}), Bytes({0x06, 3, 5, 0x0D}), {"0x02"}, true,
         {"ADC channel voltage is 3.05 volt", "Напряжение выбранного канала АЦП равно 3.05 вольт"}},
        {"ADC value cut", Bytes({0x06, 0x02}), Bytes({0x06, 3}), {"0x02"}, false, {"0x06, 0x03"}},
        {"DAC", Bytes({0x07, 0x08, 0x00}), Bytes({0x07, 0x0D}), {"0x08, 0x00"}, true,
         {"DAC code is set", "Код ЦАП установлен"}},
        {"mailbox", Bytes({0x08, 0x01}), Bytes({0x08, 0x0D}), {"0x01"}, true, {"CAN MailBox is set", "CAN MailBox настроен"}},
        {"CAN controller", Bytes({0x09, 0x01}), Bytes({0x09, 0x0D}), {"0x01"}, true,
         {"CAN controller status is set", "Состояние CAN-контроллера установлено"}},
        {"CAN transmission", Bytes({0x0A, 0x06, 0x01}), Bytes({0x0A, 0x0D}), {"0x06, 0x01"}, true,
         {"CAN messages are sent", "Сообщения CAN отправлены"}},
        {"CAN messages", Bytes({0x0B}), Bytes({0x0B, 0x00, 0x0D}), kNoOperand, true, {"0x0b, 0x00, 0x0d"}},
        {"active-low port", Bytes({0x0C, 14, 0}), Bytes({0x0C, 0x0D}), {"SYNC_LOAD, active", "SYNC_LOAD, активный"}, true,
         kPortSet},
        {"relay port off", Bytes({0x0C, 2, 0}), Bytes({0x0C, 0x0D}), {"P_REL_3, passive", "P_REL_3, пассивный"}, true,
         kPortSet},
        {"unknown port", Bytes({0x0C, 20, 0}), Bytes({0x0C, 0x0D}),
         {"unknown port number0x0c, 0x14, 0x00", "неизвестный номер порта0x0c, 0x14, 0x00"}, true, kPortSet},
        {"unknown port state", Bytes({0x0C, 6, 2}), Bytes({0x0C, 0x0D}),
         {"unknown state: 0x0c, 0x06, 0x02", "неизвестное состояние: 0x0c, 0x06, 0x02"}, true, kPortSet},
        {"port state missing", Bytes({0x0C, 14}), Bytes({0x0C, 0x0D}), kSkippedOperand, true, kPortSet},
        {"cal values", Bytes({0x0D, 0x01, 0x02}), Bytes({0x0D, 0x0D}), {"0x01, 0x02"}, true,
         {"Channel cal values are set", "Калибровочные значения для канала установлены"}},
        {"CAN rate and enable", Bytes({0x0E, 0x03}), Bytes({0x0E, 0x0D}), {"0x03"}, true,
         {"CAN controller is enabled and it rate is set", "UART4 настроен и включен"}},
        {"sinewave", Bytes({0x0F, 0x01}), Bytes({0x0F, 0x0D}), {"0x01"}, true,
         {"Internal DAC sinewave mode is set", "Внутренний ЦАП установлен в режим синуса"}},
        {"RS-485 slave", Bytes({0x10, 0x01}), Bytes({0x10, 0x0D}), {"0x01"}, true,
         {"RS-485 slave mode is set", "Slave-режим RS-485 установлен"}},
        {"BGARN data", Bytes({0x11}), Bytes({0x11, 0xAA, 0x55, 0x0D}), kNoOperand, true, {"0x11, 0xaa, 0x55, 0x0d"}},
        {"resistance", Bytes({0x12, 0x10}), Bytes({0x12, 0x0D}), {"0x10"}, true,
         {"Resistance is set", "Сопротивление установлено"}},
        {"external DAC", Bytes({0x13, 0x10}), Bytes({0x13, 0x0D}), {"0x10"}, true,
         {"External DAC is set", "Внешний ЦАП установлен"}},
        {"48RC short", Bytes({0x14, 0x01}), Bytes({0x14, 0x0D}), {"0x01"}, true,
         {"48RC short is set", "Режим к.з. питания 48В установлено"}},
        {"5V sinewave", Bytes({0x15, 0x01}), Bytes({0x15, 0x0D}), {"0x01"}, true,
         {"Internal DAC 5V sinewave mode is set", "Внутренний ЦАП установлен в режим 5В синуса"}},
        {"LCD cal", Bytes({'0'}), Bytes({'0', 0x0D}), kNoOperand, true, {"LCD cal is reset", "Калибровка ЖКИ сброшена"}},
        {"LCD message", Bytes({'1', 'H', 'i'}), Bytes({'1', 0x0D}), {"0x48, 0x69"}, true,
         {"LCD message is added", "Сообщение добавлено на ЖКИ"}},
        {"LCD config", Bytes({'2', 0x01}), Bytes({'2', 0x0D}), {"0x01"}, true,
         {"The config received is sent to LCD", "Полученная конфигурация выведена на ЖКИ"}},
        {"date and time", Bytes({'3', 24, 1, 31}), Bytes({'3', 0x0D}), {"0x18, 0x01, 0x1f"}, true,
         {"Date and time are set", "Дата и время установлены"}},
        {"program name", Bytes({'N'}), Bytes({'N', 'A', 'R', 'M', 0x0D}), kNoOperand, true, {"ARM\r"}},
        {"program name without CR", Bytes({'N'}), Bytes({'N', 'A', 'R', 'M'}), kNoOperand, false, {"ARM"}},
        {"version", Bytes({'V'}), Bytes({'V', 1, 2, 0x0D}), kNoOperand, true, {"0x56, 0x01, 0x02, 0x0d"}},
        {"version without CR", Bytes({'V'}), Bytes({'V', 1, 2}), kNoOperand, false, {"0x56, 0x01, 0x02"}},
        {"signature without CR", Bytes({'s'}), Bytes({'s', 0x1E}), kNoOperand, true, {"0x73, 0x1e"}},
        {"unknown code", Bytes({0x20, 0x01}), Bytes({0x20, 0x0D}), {"0x20, 0x01"}, false,
         {"unknown response: 0x20, 0x0d", "неизвестный ответ: 0x20, 0x0d"},
         {"unknown response: 0x20, 0x0d", "неизвестный ответ: 0x20, 0x0d"}},
        // The serial line's mode: M1 takes it, but the log names no command for it, so even its whole
        // answer is an unknown response and no success.
        {"serial line mode", Bytes({0x16, 0x00, 0x04, 0x64, 0x0A}), Bytes({0x16, 0x0D}),
         {"0x16, 0x00, 0x04, 0x64, 0x0a"}, false, {"unknown response: 0x16, 0x0d", "неизвестный ответ: 0x16, 0x0d"},
         {"unknown response: 0x16, 0x0d", "неизвестный ответ: 0x16, 0x0d"}},
        {"ADC request answered as the serial line mode", Bytes({0x06}), Bytes({0x16, 0x0D}), kSkippedOperand, false,
         {"unknown response: 0x16, 0x0d", "неизвестный ответ: 0x16, 0x0d"},
         {"unknown response: 0x16, 0x0d", "неизвестный ответ: 0x16, 0x0d"}},
        {"command not known to M1", Bytes({0x0C, 14, 0}), Bytes({'?'}), {"SYNC_LOAD, active", "SYNC_LOAD, активный"},
         false, {"unknown response: command not identified", "неизвестный ответ: команда не была опознана"},
         {"command not identified", "команда не была опознана"}},
    };
    return cases;
}

} // namespace

// The table rows are handed to the base class; the class itself adds one data-driven test, because
// the twenty ports in two states and two languages would swamp the table. Q_OBJECT is needed for
// QtTest to find the private slots, and since the class lives in a .cpp file, its moc output is
// included at the end.
class TestDecoderM1 : public golden::DecoderTest
{
    Q_OBJECT

public:
    // Cases() is first called here, from main, when the namespace-scope texts its rows use are
    // already built. The module and the vector both have static storage, so they outlive the test
    // object even if the base keeps references to them.
    TestDecoderM1() : DecoderTest(kM1, Cases()) {}

private slots:
    void outputPorts_data();
    void outputPorts();
};

// QtTest pairs this slot with outputPorts() by the _data suffix and runs that test once for each
// row made here. Renaming one without the other would leave the test with no data to fetch.
void TestDecoderM1::outputPorts_data()
{
    // The columns must exist before the first row, and each row streams its values in this order
    // and with these types. QFETCH looks them up by the same names.
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("activeLow");

    // The position in this array is the port number sent in the request, so the order is part of
    // the expectation. SYNC_LOAD sits at index 14, which agrees with the row in Cases() that sends
    // 0x0C, 14, 0. The last index is 19, and that is why port 20 serves there as the unknown one.
    const char* const names[] = {"P_REL_1",  "P_REL_2",    "P_REL_3",    "P_REL_4",  "P_REL_5",  "_48_RC_SHOT",
                                 "_485_RT1", "SYNC_R1",    "SYNC_R2",    "SYNC_ADC", "SYNC_UART1", "SYNC_UART0",
                                 "SYNC_DAC", "SYNC_REL",   "SYNC_LOAD",  "LED1",     "LED2",     "FSK_CARRIER",
                                 "FSK_SHDN", "RST_OUT"};
    // Ports 0 to 6 are active at 1 and ports from 7 on are active at 0. At the border, _485_RT1
    // (6) with state 0 is passive, while SYNC_R1 (7) with state 0 is active. A port inserted
    // before index 7 would shift this limit.
    for (int port = 0; port < int(std::size(names)); ++port)
        QTest::newRow(names[port]) << port << QString::fromLatin1(names[port]) << (port >= 7);
}

// Every port by name, in both states: the relays are active at 1, the other lines at 0.
void TestDecoderM1::outputPorts()
{
    QFETCH(int, port);
    QFETCH(QString, name);
    QFETCH(bool, activeLow);

    // Two requests for the same port differ only in the last byte, so a decoder that ignored the
    // state, or used one polarity for all ports, would fail one of the comparisons below.
    const auto low = kM1.Request(Bytes({0x0C, port, 0}));
    const auto high = kM1.Request(Bytes({0x0C, port, 1}));
    // The expected word for state 1 is the opposite of the one for state 0. For LED1, which is
    // active low, 0 gives "LED1, active" and 1 gives "LED1, passive".
    const QString atLow = activeLow ? QStringLiteral("active") : QStringLiteral("passive");
    const QString atHigh = activeLow ? QStringLiteral("passive") : QStringLiteral("active");
    QCOMPARE(low->GetOperandText(), name + QStringLiteral(", ") + atLow);
    QCOMPARE(high->GetOperandText(), name + QStringLiteral(", ") + atHigh);
    // The request objects made above are read again rather than rebuilt, so the check also demands
    // that the operand text follows the language in force at the call, not the one at
    // construction. A failing QCOMPARE returns from the lambda only, not from the test; keep this
    // block last, or code placed after it would still run following a failure.
    catalogue.InRussian([&] {
        const QString ruLow = activeLow ? QStringLiteral("активный") : QStringLiteral("пассивный");
        const QString ruHigh = activeLow ? QStringLiteral("пассивный") : QStringLiteral("активный");
        QCOMPARE(low->GetOperandText(), name + QStringLiteral(", ") + ruLow);
        QCOMPARE(high->GetOperandText(), name + QStringLiteral(", ") + ruHigh);
    });
}

// Supplies main() with a QCoreApplication and no GUI. Each decoder test file has such a line and
// so has to be built as an executable of its own.
QTEST_GUILESS_MAIN(TestDecoderM1)
#include "tst_decoder_m1.moc"
