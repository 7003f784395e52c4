// Module M4's frames as the exchange log reads them.

#include "tests/support/decodergolden.h"

#include <QtTest>

#include <iterator>

using golden::Bytes;
using golden::Case;
using golden::kNoOperand;
using golden::kSkippedOperand;

namespace {

// The numbering jumps from 0x09 to 0x10, so 0x0A to 0x0F have no names, and the unknown-code row
// relies on 0x0A being one of them. The fan and SYNC actions appear twice: 0x03 and 0x04 switch
// the fan with no operand, while 0x11 takes the state as a byte; 0x05 and 0x06 relate to 0x12 in
// the same way.
const golden::CommandName kNames[] = {
    {0x53, "Device reset", "Перезапуск устройства"},
    {0x01, "Channel 0 voltage request", "Запрос напряжения канала 0"},
    {0x02, "Channel 1 voltage request", "Запрос напряжения канала 1"},
    {0x03, "Fan enable", "Включение вентилятора"},
    {0x04, "Fan disable", "Отключение вентилятора"},
    {0x05, "SYNC_LOAD setup", "Установка SYNC_LOAD"},
    {0x06, "SYNC_PS setup", "Установка SYNC_PS"},
    {0x07, "Data transmittion through SPI", "Передача данных через SPI"},
    {0x08, "Data transmittion through SPI with SYNC_LOAD", "Передача данных через SPI c установкой SYNC_LOAD"},
    {0x09, "Data transmittion through SPI with SYNC_PS", "Передача данных через SPI c установкой SYNC_PS"},
    {0x10, "ADC channel value request", "Запрос значения канала АЦП"},
    {0x11, "Fan enable/disable", "Включение/выключение вентилятора"},
    {0x12, "SYNC_LOAD or SYNC_PS setup", "Установка SYNC_LOAD или SYNC_PS"},
    {0x13, "Data transmittion through SPI with SYNC_LOAD or SYNC_PS",
     "Передача данных через SPI c установкой SYNC_LOAD или SYNC_PS"},
    {0x4E, "Program name request", "Запрос имени программы"},
    {0x56, "Firmware version request", "Запрос версии ПО"},
    {0x73, "Signature request", "Запрос сигнатуры"},
};

// The entry count follows the array, so the name table can grow without touching this line. The
// name strings and the address select M4's reading, in which 0x03 turns the fan on.
const golden::Module kM4 = {standframe::AddressM4, "ORV_ReleSupply_request_parser", "ORV_ReleSupply_response_parser",
                            kNames, int(std::size(kNames))};

// A command's operand form decides the expected text. The fan commands 0x03 and 0x04 carry nothing
// and use kNoOperand, and 0x11, 0x01 shows its state as the plain byte "0x01", not as a word the
// way M3's fan command does. A request 0x09 with no data bytes uses kSkippedOperand, yet its
// answer 0x09, 0x0D is still a success, as success is judged from the response.
const QVector<Case>& Cases()
{
    // The two voltage channels have different scales: the same byte 100 reads as 3.000 volt on
    // channel 0 and 5.000 volt on channel 1, so one conversion cannot serve both. The ADC answer
    // is not converted and shows 0x9c as it came. A version needs two bytes before its closing
    // 0x0D: in 'V', 1, 0x0D the 0x0D takes the second place and nothing closes the frame, hence no
    // success. The signature passes with no 0x0D at all.
    static const QVector<Case> cases = {
        {"reset", Bytes({'S'}), Bytes({'S', 'M', '4', 0x0D}), kNoOperand, true, {"M4\r"}},
        // The Russian prefix of channel 0 has no closing blank of its own.
        {"channel 0 voltage", Bytes({0x01}), Bytes({0x01, 100, 0x0D}), kNoOperand, true,
         {"channel 0 voltage is 3.000 volt", "напряжение 0 канала равно3.000 вольт"}},
        {"channel 1 voltage", Bytes({0x02}), Bytes({0x02, 100, 0x0D}), kNoOperand, true,
         {"channel 1 voltage is 5.000 volt", "напряжение 1 канала равно 5.000 вольт"}},
        {"channel 1 voltage missing", Bytes({0x02}), Bytes({0x02}), kNoOperand, false, {"0x02"}},
        {"fan on", Bytes({0x03}), Bytes({0x03, 0x0D}), kNoOperand, true, {"Fan enabled", "Вентилятор включен"}},
        {"fan off", Bytes({0x04}), Bytes({0x04, 0x0D}), kNoOperand, true, {"Fan disabled", "Вентилятор отключен"}},
        {"SYNC_LOAD", Bytes({0x05}), Bytes({0x05, 0x0D}), kNoOperand, true, {"SYNC_LOAD is set", "SYNC_LOAD установлен"}},
        {"SYNC_PS", Bytes({0x06}), Bytes({0x06, 0x0D}), kNoOperand, true, {"SYNC_PS is set", "SYNC_PS установлен"}},
        {"SPI", Bytes({0x07, 0x12, 0x34}), Bytes({0x07, 0x0D}), {"0x12, 0x34"}, true,
         {"SPI data are sent", "SPI-данные отправлены"}},
        {"SPI with SYNC_LOAD", Bytes({0x08, 0x12}), Bytes({0x08, 0x0D}), {"0x12"}, true,
         {"SPI data are sent with SYNC_LOAD set", "SPI-данные отправлены с установкой SYNC_LOAD"}},
        {"SPI with SYNC_PS", Bytes({0x09}), Bytes({0x09, 0x0D}), kSkippedOperand, true,
         {"SPI data are sent with SYNC_PS set", "SPI-данные отправлены с установкой SYNC_PS"}},
        {"ADC value", Bytes({0x10, 0x03}), Bytes({0x10, 0x9C, 0x0D}), {"0x03"}, true,
         {"ADC channel value is 0x9c", "Значение канала АЦП равно 0x9c"}},
        {"ADC value missing", Bytes({0x10, 0x03}), Bytes({0x10}), {"0x03"}, false, {"0x10"}},
        {"fan state", Bytes({0x11, 0x01}), Bytes({0x11, 0x0D}), {"0x01"}, true,
         {"Fan status is set", "Состояние вентилятора установлено"}},
        {"SYNC choice", Bytes({0x12, 0x00}), Bytes({0x12, 0x0D}), {"0x00"}, true,
         {"SYNC_LOAD or SYNC_PS is set", "Установка SYNC_LOAD или SYNC_PS произведена"}},
        {"SPI with SYNC choice", Bytes({0x13, 0x01, 0xFF}), Bytes({0x13, 0x0D}), {"0x01, 0xff"}, true,
         {"SPI data are sent with SYNC_PS or SYNC_LOAD set", "SPI-данные отправлены с установкой SYNC_LOAD или SYNC_PS"}},
        {"program name", Bytes({'N'}), Bytes({'N', 'R', 'E', 'L', 'E'}), kNoOperand, false, {"RELE"}},
        {"version", Bytes({'V'}), Bytes({'V', 3}), kNoOperand, false, {"0x56, 0x03"}},
        // A version of more bytes than the two read is whole, a 0x0D among them.
        {"version of four bytes", Bytes({'V'}), Bytes({'V', 1, 2, 0x0D, 4, 0x0D}), kNoOperand, true,
         {"0x56, 0x01, 0x02, 0x0d, 0x04, 0x0d"}},
        {"version of one byte", Bytes({'V'}), Bytes({'V', 1, 0x0D}), kNoOperand, false, {"0x56, 0x01, 0x0d"}},
        {"signature", Bytes({'s'}), Bytes({'s', 0x1E, 0x94}), kNoOperand, true, {"0x73, 0x1e, 0x94"}},
        {"unknown code", Bytes({0x0A}), Bytes({0x0A, 0x0D}), {"0x0a"}, false,
         {"unknown response: 0x0a, 0x0d", "неизвестный ответ: 0x0a, 0x0d"},
         {"unknown response: 0x0a, 0x0d", "неизвестный ответ: 0x0a, 0x0d"}},
        {"command not known to M4", Bytes({0x03}), Bytes({'?'}), kNoOperand, false,
         {"unknown response: command not identified", "неизвестный ответ: команда не была опознана"},
         {"command not identified", "команда не была опознана"}},
    };
    // The rows are built once and handed out by reference; the static keeps that reference valid
    // after the function returns.
    return cases;
}

} // namespace

// Only names the module and its rows; the checking comes from the base class. Q_OBJECT and the moc
// include at the end go together: with the macro alone the class would not link.
class TestDecoderM4 : public golden::DecoderTest
{
    Q_OBJECT

public:
    // The base receives the same table that kM4's rules are written for; pairing it with another
    // module's rows would fail at once, as the codes overlap but their meanings do not.
    TestDecoderM4() : DecoderTest(kM4, Cases()) {}
};

// Runs the slots with no GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestDecoderM4)
#include "tst_decoder_m4.moc"
