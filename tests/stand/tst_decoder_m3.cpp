// Module M3's frames as the exchange log reads them.

#include "tests/support/decodergolden.h"

#include <QtTest>

#include <iterator>

using golden::Bytes;
using golden::Case;
using golden::kNoOperand;
using golden::kSkippedOperand;

namespace {

// Codes 0x01 to 0x07 run without a gap, so the unknown-code row uses 0x08; a command added under
// that number needs another code in that row. The table cannot be shared between modules, since
// one number means different things: 0x03 is a grounding here and the DPS setup at M1.
const golden::CommandName kNames[] = {
    {0x53, "Device reset", "Перезапуск устройства"},
    {0x01, "Channel voltage request with an optional load disconnection",
     "Запрос напряжения канала с возможностью отключения нагрузки"},
    {0x02, "Fan enable/disable", "Включение/выключение вентилятора"},
    {0x03, "GNDA/GND_BGLIM grounding through a 1.5kOhm resistor", "Заземление GNDA/GND_BGLIM через резистор 1.5кОм"},
    {0x04, "Reset devices under control", "Перезапуск устройств с контролем"},
    {0x05, "Data transmittion through SPI with CS provided", "Передача данных через SPI с указанным CS"},
    {0x06, "PWM parameters request", "Запрос параметров ШИМ"},
    {0x07, "Average channel voltage request with an optional load disconnection",
     "Запрос усреднённого напряжения канала с возможностью отключения нагрузки"},
    {0x4E, "Program name request", "Запрос имени программы"},
    {0x56, "Firmware version request", "Запрос версии ПО"},
    {0x73, "Signature request", "Запрос сигнатуры"},
};

// The address and both parser names have to belong to the same module, because the rows below hold
// for M3's reading of the codes alone.
const golden::Module kM3 = {standframe::AddressM3, "ORV_BHUMRASupply_request_parser",
                            "ORV_BHUMRASupply_response_parser", kNames, int(std::size(kNames))};

// The answer 0x02, 0x0D does not repeat the state, so off, on, the unknown state 2 and a request
// without a state share this text, and all four count as a success. The difference between them
// lies in the operand text.
const golden::Said kFanSet = {"Fan status is set", "Состояние вентилятора установлено"};
// Shared by the six grounding rows, complete answer or not. For this command the success flag is
// what tells the answers apart: 0x03, 0x0D is a success and a bare 0x03 is not.
const golden::Said kNothing = {""};

// Operand text differs by command. A channel request 0x01, 0x01 prints only the byte after the
// code, "0x01", whereas the averaged request 0x07, 0x01 prints the code too, "0x07, 0x01", and
// still prints "0x07" when nothing follows it. That is why its row without an operand expects a
// text and not kSkippedOperand.
const QVector<Case>& Cases()
{
    // The PWM frequency is built from two bytes, the first shifted up by seven bits: 7 and 104
    // give 7 * 128 + 104 = 1000 Hz. With 1 and 0x80 both parts set the same bit, so or-ing gives
    // 128 where adding would give 256. The third byte is the duty cycle, 50 in the first row. If
    // the frame ends before it, the raw bytes are shown and the answer is no success; a bare 0x01
    // without its reading is treated likewise.
    static const QVector<Case> cases = {
        {"reset", Bytes({'S'}), Bytes({'S', 'M', '3', 0x0D}), kNoOperand, true, {"M3\r"}},
        {"channel voltage", Bytes({0x01, 0x01}), Bytes({0x01, 0x7F, 0x0D}), {"0x01"}, true,
         {"Supply voltage ADC value is 0x7f", "Значение АЦП напряжения питания равно 0x7f"}},
        {"channel voltage missing", Bytes({0x01, 0x01}), Bytes({0x01}), {"0x01"}, false, {"0x01"}},
        {"fan off", Bytes({0x02, 0}), Bytes({0x02, 0x0D}), {"Disable", "Отключен"}, true, kFanSet},
        {"fan on", Bytes({0x02, 1}), Bytes({0x02, 0x0D}), {"Enable", "Включен"}, true, kFanSet},
        {"fan, unknown state", Bytes({0x02, 2}), Bytes({0x02, 0x0D}),
         {"unknown state: 0x02, 0x02", "неизвестное состояние: 0x02, 0x02"}, true, kFanSet},
        {"fan, state missing", Bytes({0x02}), Bytes({0x02, 0x0D}), kSkippedOperand, true, kFanSet},
        {"grounding 0", Bytes({0x03, 0}), Bytes({0x03, 0x0D}), {"GND_BHESP <-> GND"}, true, kNothing},
        {"grounding 1", Bytes({0x03, 1}), Bytes({0x03, 0x0D}), {"GNDA <-> GND"}, true, kNothing},
        {"grounding 2", Bytes({0x03, 2}), Bytes({0x03, 0x0D}), {"GND_BHESP <-> GND"}, true, kNothing},
        {"grounding 3", Bytes({0x03, 3}), Bytes({0x03, 0x0D}), {"GNDA <-> GND <-> GND_BHESP"}, true, kNothing},
        {"grounding 4", Bytes({0x03, 4}), Bytes({0x03, 0x0D}),
         {"unknown connecion: 0x03, 0x04", "неизвестное подключение: 0x03, 0x04"}, true, kNothing},
        {"grounding missing", Bytes({0x03}), Bytes({0x03}), kSkippedOperand, false, kNothing},
        {"reset devices", Bytes({0x04}), Bytes({0x04, 0x0D}), kNoOperand, true,
         {"Devices under control are reset", "Устройства с контролем перезапущены"}},
        {"SPI with CS", Bytes({0x05, 0x01, 0xAA}), Bytes({0x05, 0x0D}), {"0x01, 0xaa"}, true,
         {"SPI data are sent", "SPI-данные отправлены"}},
        {"PWM", Bytes({0x06}), Bytes({0x06, 7, 104, 50, 0x0D}), kNoOperand, true,
         {"PWM frequency: 1000 Hz, duty cycle: 50", "Частота ШИМ: 1000 Гц, скважность: 50"}},
        // The parts are or-ed: a low part of 128 or more overlaps the high part.
        {"PWM, parts overlap", Bytes({0x06}), Bytes({0x06, 1, 0x80, 10, 0x0D}), kNoOperand, true,
         {"PWM frequency: 128 Hz, duty cycle: 10", "Частота ШИМ: 128 Гц, скважность: 10"}},
        {"PWM cut", Bytes({0x06}), Bytes({0x06, 7, 104}), kNoOperand, false, {"0x06, 0x07, 0x68"}},
        {"average voltage", Bytes({0x07, 0x01}), Bytes({0x07, 0x80, 0x0D}), {"0x07, 0x01"}, true,
         {"Supply voltage ADC average value is 0x80", "Усреднённое значение АЦП напряжения питания равно 0x80"}},
        {"average voltage, no operand", Bytes({0x07}), Bytes({0x07}), {"0x07"}, false, {"0x07"}},
        {"program name", Bytes({'N'}), Bytes({'N', 'B', 'H'}), kNoOperand, false, {"BH"}},
        {"version", Bytes({'V'}), Bytes({'V', 2, 0}), kNoOperand, false, {"0x56, 0x02, 0x00"}},
        {"signature", Bytes({'s'}), Bytes({'s'}), kNoOperand, true, {"0x73"}},
        {"unknown code", Bytes({0x08, 0x00}), Bytes({0x08, 0x0D}), {"0x08, 0x00"}, false,
         {"unknown response: 0x08, 0x0d", "неизвестный ответ: 0x08, 0x0d"},
         {"unknown response: 0x08, 0x0d", "неизвестный ответ: 0x08, 0x0d"}},
        {"command not known to M3", Bytes({0x03, 1}), Bytes({'?'}), {"GNDA <-> GND"}, false,
         {"unknown response: command not identified", "неизвестный ответ: команда не была опознана"},
         {"command not identified", "команда не была опознана"}},
    };
    return cases;
}

} // namespace

// Declares no slots of its own, so the tests it runs are those inherited from the base class, fed
// by the table above. A new M3 check is normally just one more row.
class TestDecoderM3 : public golden::DecoderTest
{
    Q_OBJECT

public:
    // The vector is filled during this call, after the shared texts above have been initialised,
    // and both arguments live until the program ends.
    TestDecoderM3() : DecoderTest(kM3, Cases()) {}
};

QTEST_GUILESS_MAIN(TestDecoderM3)
#include "tst_decoder_m3.moc"
