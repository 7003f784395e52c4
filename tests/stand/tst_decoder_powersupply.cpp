// The power supply's frames as the exchange log reads them.

#include "tests/support/decodergolden.h"

#include <QtTest>

#include <iterator>

using golden::Bytes;
using golden::Case;
using golden::kNoOperand;
using golden::kSkippedOperand;

namespace {

// The codes form groups. 0x10 to 0x17 act on one channel, and 0x20 to 0x27 do the same eight
// things for several: 0x12 and 0x22 set voltage, 0x17 and 0x27 read power. The second digit
// therefore has to keep its meaning in both groups. 0x0E and 0x0F are unused, and the unknown-code
// row depends on 0x0E having no name. 0x0D is a command here, the BDM controller, as well as the
// byte that closes an answer, so its own answer is 0x0D, 0x0D and only position tells the two
// apart.
const golden::CommandName kNames[] = {
    {0x53, "Device reset", "Перезапуск устройства"},
    {0x01, "Supply voltage request", "Запрос напряжения питания"},
    {0x02, "Power supply channel switch", "Переключение канала ИП"},
    {0x03, "Turn off all the power channels", "Отключение всех каналов ИП"},
    {0x04, "PSU command", "Команда для ИП"},
    {0x05, "PSU enable", "Включение ИП"},
    {0x06, "PSU disable", "Отключение ИП"},
    {0x07, "Read voltage", "Считывание напряжения"},
    {0x08, "Read current", "Считывание тока"},
    {0x09, "Read power", "Считывание мощности"},
    {0x0A, "Set voltage", "Установка напряжения"},
    {0x0B, "Set current limit", "Установка ограничения тока"},
    {0x0C, "Set power limit", "Установка ограничения мощности"},
    {0x0D, "BDM controller enable/disable", "Включение/выключение контроллера БДМ"},
    {0x10, "Enable PSU channel (0 volt output)", "Включение канала ИП (0 вольт на выходе)"},
    {0x11, "Disable PSU channel (0 volt output)", "Отключение канала ИП (0 вольт на выходе)"},
    {0x12, "Set PSU channel voltage", "Установка напряжения канала ИП"},
    {0x13, "Set PSU channel current limit", "Установка ограничения тока канала ИП"},
    {0x14, "Set PSU channel power limit", "Установка ограничения мощности канала ИП"},
    {0x15, "Read PSU channel voltage", "Считывание напряжения канала ИП"},
    {0x16, "Read PSU channel current", "Считывание тока канала ИП"},
    {0x17, "Read PSU channel power", "Считывание мощности канала ИП"},
    {0x20, "Enable multiple PSU channels (0 volt output)", "Включение нескольких каналов ИП (0 вольт на выходе)"},
    {0x21, "Disable multiple PSU channels (0 volt output)", "Отключение нескольких каналов ИП (0 вольт на выходе)"},
    {0x22, "Set multiple PSU channels voltage", "Установка напряжения нескольких каналов ИП"},
    {0x23, "Set multiple PSU channels current limit", "Установка ограничения тока нескольких каналов ИП"},
    {0x24, "Set multiple PSU channels power limit", "Установка ограничения мощности нескольких каналов ИП"},
    {0x25, "Read multiple PSU channel voltage", "Считывание напряжения нескольких каналов ИП"},
    {0x26, "Read multiple PSU channel current", "Считывание тока нескольких каналов ИП"},
    {0x27, "Read multiple PSU channel power", "Считывание мощности нескольких каналов ИП"},
    {0x4E, "Program name request", "Запрос имени программы"},
    {0x56, "Firmware version request", "Запрос версии ПО"},
    {0x73, "Signature request", "Запрос сигнатуры"},
};

// Binds the supply's address, its two parser names and the name table into the object the test
// decodes with. The address matters as much as the names: 0x01 is a supply voltage request here
// but a power connection at M1, so the same bytes read differently under another module.
const golden::Module kPowerSupply = {standframe::AddressPowerSupply, "ORV_PowerSupply_request_parser",
                                     "ORV_PowerSupply_response_parser", kNames, int(std::size(kNames))};

// Ends each of the four rows for 0x04, successful or not, so its presence in a row does not mean
// that the row fails. This command's answer needs no closing 0x0D. What decides is the byte right
// after the code: 0x04, 'E' is no success, while 0x04, 0x4F, 'E' is one, and so is a bare 0x04.
// The response text takes no part in that, for it reads "unknown response" with the raw bytes in
// all four rows.
const golden::Said kNoResponse = {"no response from the PSU", "нет ответа от ИП"};

// In a request for several channels the byte after the code is a count, printed as sent. 0x20 then
// lists each channel byte up to the end of the frame, even past the count: 1, 0, 1, 2 gives
// "channels: 1; CH0, CH1, CH2". 0x22 reads records of three bytes, channel, whole volts and
// hundredths, and stops at the count or at the last whole record, whichever comes first. Count 5
// with two records lists two, count 1 with two lists one, and a record cut to two bytes is
// dropped. 0x24 prints whole watts only, so 40, 7 shows 40.
const QVector<Case>& Cases()
{
    // The scale of a reading's second byte depends on the quantity: 255, 255 is 255 + 2.55 =
    // 257.55 volt but 255 + 25.5 = 280.5 watt. The supply voltage is a single byte, where 250
    // reads as 5.000 volt. Answers for several channels are pairs between the code and the closing
    // 0x0D, and the text lists the pairs that came. For 0x27, the bytes 60, 0 without 0x0D still
    // print 60.0 watt but are no success. In 60, 0x0D, taking the closing byte as tenths would
    // wrongly show 61.3 watt, so no value is printed.
    static const QVector<Case> cases = {
        {"reset", Bytes({'S'}), Bytes({'S', 'P', 'S', 0x0D}), kNoOperand, true, {"PS\r"}},
        {"supply voltage", Bytes({0x01}), Bytes({0x01, 250, 0x0D}), kNoOperand, true,
         {"supply voltage is 5.000 volt", "напряжение питания равно 5.000 вольт"}},
        {"channel switch", Bytes({0x02, 0x01}), Bytes({0x02, 0x0D}), {"0x01"}, true,
         {"PSU channel is switched", "Канал ИП переключен"}},
        {"all channels off", Bytes({0x03}), Bytes({0x03, 0x0D}), kNoOperand, true,
         {"All the power channels are turned off", "Все каналы источника питания отключены"}},
        {"PSU command, no answer from the unit", Bytes({0x04, 0x41, 0x42}), Bytes({0x04, 'E'}), {"0x41, 0x42"}, false,
         {"unknown response: 0x04, 0x45", "неизвестный ответ: 0x04, 0x45"}, kNoResponse},
        {"PSU command, answer relayed", Bytes({0x04, 0x41}), Bytes({0x04, 0x4F, 0x4B}), {"0x41"}, true,
         {"unknown response: 0x04, 0x4f, 0x4b", "неизвестный ответ: 0x04, 0x4f, 0x4b"}, kNoResponse},
        {"PSU command, empty answer", Bytes({0x04}), Bytes({0x04}), kSkippedOperand, true,
         {"unknown response: 0x04", "неизвестный ответ: 0x04"}, kNoResponse},
        {"PSU command, E only in byte 1", Bytes({0x04, 0x45}), Bytes({0x04, 0x4F, 'E'}), {"0x45"}, true,
         {"unknown response: 0x04, 0x4f, 0x45", "неизвестный ответ: 0x04, 0x4f, 0x45"}, kNoResponse},
        {"enable", Bytes({0x05}), Bytes({0x05, 0x0D}), kNoOperand, true, {"PSU is enabled", "ИП включен"}},
        {"disable", Bytes({0x06}), Bytes({0x06, 0x0D}), kNoOperand, true, {"PSU is disabled", "ИП отключен"}},
        {"read voltage", Bytes({0x07}), Bytes({0x07, 12, 5, 0x0D}), kNoOperand, true,
         {"current voltage is 12.05 volt", "текущее напряжение равно 12.05 вольт"}},
        {"read voltage cut", Bytes({0x07}), Bytes({0x07, 12}), kNoOperand, false, {"0x07, 0x0c"}},
        {"read current", Bytes({0x08}), Bytes({0x08, 1, 50, 0x0D}), kNoOperand, true,
         {"current limit is 1.50 amps", "ограничение тока установлено в 1.50 ампер"}},
        // Power travels as whole watts and tenths, the other readings as whole units and hundredths;
        // the second byte adds its steps whatever its size, as the program reads it.
        {"read power", Bytes({0x09}), Bytes({0x09, 4, 8, 0x0D}), kNoOperand, true,
         {"current power is 4.8 watt", "текущая мощность равна 4.8 ватт"}},
        {"read power, tenths above 9", Bytes({0x09}), Bytes({0x09, 4, 25, 0x0D}), kNoOperand, true,
         {"current power is 6.5 watt", "текущая мощность равна 6.5 ватт"}},
        {"read power, largest", Bytes({0x09}), Bytes({0x09, 255, 255, 0x0D}), kNoOperand, true,
         {"current power is 280.5 watt", "текущая мощность равна 280.5 ватт"}},
        {"read power cut", Bytes({0x09}), Bytes({0x09, 4}), kNoOperand, false, {"0x09, 0x04"}},
        {"read current, hundredths above 99", Bytes({0x08}), Bytes({0x08, 1, 150, 0x0D}), kNoOperand, true,
         {"current limit is 2.50 amps", "ограничение тока установлено в 2.50 ампер"}},
        {"read voltage, largest", Bytes({0x07}), Bytes({0x07, 255, 255, 0x0D}), kNoOperand, true,
         {"current voltage is 257.55 volt", "текущее напряжение равно 257.55 вольт"}},
        {"set voltage", Bytes({0x0A, 12, 5}), Bytes({0x0A, 0x0D}), {"0x0c, 0x05"}, true,
         {"Voltage is set", "Напряжение установлено"}},
        {"set current limit", Bytes({0x0B, 1, 0}), Bytes({0x0B, 0x0D}), {"0x01, 0x00"}, true,
         {"Current limit is set", "Токоограничение установлено"}},
        {"set power limit", Bytes({0x0C, 60, 0}), Bytes({0x0C, 0x0D}), {"0x3c, 0x00"}, true,
         {"Power limit is set", "Ограничение мощности установлено"}},
        {"BDM controller", Bytes({0x0D, 0x01}), Bytes({0x0D, 0x0D}), {"0x01"}, true,
         {"BDM controller status is set", "Состояние контроллера БДМ установлено"}},
        {"channel enable", Bytes({0x10, 0x00}), Bytes({0x10, 0x0D}), {"0x00"}, true,
         {"PSU channel is enabled", "Канал ИП включен"}},
        {"channel disable", Bytes({0x11, 0x02}), Bytes({0x11, 0x0D}), {"0x02"}, true,
         {"PSU channel is disabled", "Канал ИП отключен"}},
        {"channel voltage", Bytes({0x12, 1, 24, 50}), Bytes({0x12, 0x0D}), {"0x01, 0x18, 0x32"}, true,
         {"PSU channel voltage is set", "Напряжение канала ИП установлено"}},
        {"channel current limit", Bytes({0x13, 1, 2, 0}), Bytes({0x13, 0x0D}), {"0x01, 0x02, 0x00"}, true,
         {"PSU channel current limit is set", "Токоограничение канала ИП установлено"}},
        {"channel power limit", Bytes({0x14, 1, 40, 0}), Bytes({0x14, 0x0D}), {"0x01, 0x28, 0x00"}, true,
         {"PSU channel power limit is set", "Ограничение мощности канала ИП установлено"}},
        {"read channel voltage", Bytes({0x15, 0x02}), Bytes({0x15, 24, 50, 0x0D}), {"0x02"}, true,
         {"PSU channel voltage is 24.50 volt", "Напряжение канала ИП равно 24.50 вольт"}},
        {"read channel current", Bytes({0x16, 0x00}), Bytes({0x16, 0, 75, 0x0D}), {"0x00"}, true,
         {"PSU channel current limit is 0.75 amps", "Токоограничение канала ИП равно 0.75 ампер"}},
        {"read channel power", Bytes({0x17, 0x01}), Bytes({0x17, 100, 3, 0x0D}), {"0x01"}, true,
         {"PSU channel power is 100.3 watt", "Ограничение мощности канала ИП равно 100.3 ватт"}},
        {"read channel power cut", Bytes({0x17, 0x01}), Bytes({0x17, 100}), {"0x01"}, false, {"0x17, 0x64"}},
        {"enable channels", Bytes({0x20, 2, 0, 1}), Bytes({0x20, 0x0D}), {"channels: 2; CH0, CH1", "каналов: 2; К0, К1"},
         true, {"PSU channels are enabled", "Запрошеные каналы ИП включены"}},
        {"enable channels beyond the count", Bytes({0x20, 1, 0, 1, 2}), Bytes({0x20, 0x0D}),
         {"channels: 1; CH0, CH1, CH2", "каналов: 1; К0, К1, К2"}, true,
         {"PSU channels are enabled", "Запрошеные каналы ИП включены"}},
        {"disable channels, none listed", Bytes({0x21, 1}), Bytes({0x21, 0x0D}), {"channels: 1; ", "каналов: 1; "}, true,
         {"PSU channels are disabled", "Запрошеные каналы ИП отключены"}},
        {"disable channels, no count", Bytes({0x21}), Bytes({0x21, 0x0D}), kSkippedOperand, true,
         {"PSU channels are disabled", "Запрошеные каналы ИП отключены"}},
        {"set voltages", Bytes({0x22, 2, 0, 12, 5, 1, 5, 0}), Bytes({0x22, 0x0D}),
         {"channels: 2; CH0 - 12.05 volt, CH1 - 5.00 volt", "каналов: 2; К0 - 12.05 вольт, К1 - 5.00 вольт"}, true,
         {"PSU channels voltage is set", "Напряжения запрошеных каналов ИП установлены"}},
        {"set voltages, count above the records", Bytes({0x22, 5, 0, 12, 5, 1, 5, 0}), Bytes({0x22, 0x0D}),
         {"channels: 5; CH0 - 12.05 volt, CH1 - 5.00 volt", "каналов: 5; К0 - 12.05 вольт, К1 - 5.00 вольт"}, true,
         {"PSU channels voltage is set", "Напряжения запрошеных каналов ИП установлены"}},
        {"set voltages, record cut", Bytes({0x22, 2, 0, 12, 5, 1, 5}), Bytes({0x22, 0x0D}),
         {"channels: 2; CH0 - 12.05 volt", "каналов: 2; К0 - 12.05 вольт"}, true,
         {"PSU channels voltage is set", "Напряжения запрошеных каналов ИП установлены"}},
        {"set voltages, count below the records", Bytes({0x22, 1, 0, 12, 5, 1, 5, 0}), Bytes({0x22, 0x0D}),
         {"channels: 1; CH0 - 12.05 volt", "каналов: 1; К0 - 12.05 вольт"}, true,
         {"PSU channels voltage is set", "Напряжения запрошеных каналов ИП установлены"}},
        {"set voltages, count without records", Bytes({0x22, 200}), Bytes({0x22, 0x0D}),
         {"channels: 200; ", "каналов: 200; "}, true,
         {"PSU channels voltage is set", "Напряжения запрошеных каналов ИП установлены"}},
        {"set current limits", Bytes({0x23, 1, 2, 1, 50}), Bytes({0x23, 0x0D}),
         {"channels: 1; CH2 - 1.50 amps", "каналов: 1; К2 - 1.50 ампер"}, true,
         {"PSU channels current limit is set", "Токоограничения запрошеных каналов ИП установлены"}},
        // The supply takes a setting's bytes as whole and hundredths added up, as it reads them.
        {"set voltages, hundredths above 99", Bytes({0x22, 1, 0, 12, 105}), Bytes({0x22, 0x0D}),
         {"channels: 1; CH0 - 13.05 volt", "каналов: 1; К0 - 13.05 вольт"}, true,
         {"PSU channels voltage is set", "Напряжения запрошеных каналов ИП установлены"}},
        {"set power limits", Bytes({0x24, 1, 2, 40, 7}), Bytes({0x24, 0x0D}),
         {"channels: 1; CH2: 40", "каналов: 1; К2: 40"}, true,
         {"PSU channels power limit is set", "Ограничения мощности запрошеных каналов ИП установлены"}},
        {"set power limits, two", Bytes({0x24, 2, 0, 60, 0, 1, 30, 0}), Bytes({0x24, 0x0D}),
         {"channels: 2; CH0: 60, CH1: 30", "каналов: 2; К0: 60, К1: 30"}, true,
         {"PSU channels power limit is set", "Ограничения мощности запрошеных каналов ИП установлены"}},
        {"read voltages", Bytes({0x25, 3, 0, 1, 2}), Bytes({0x25, 12, 5, 5, 0, 0x0D}),
         {"channels: 3; CH0, CH1, CH2", "каналов: 3; К0, К1, К2"}, true,
         {"Requested PSU channels voltages are: 12.05 volt, 5.00 volt",
          "Напряжения запрошеных каналов ИП равны: 12.05 вольт, 5.00 вольт"}},
        {"read currents", Bytes({0x26, 2, 0, 1}), Bytes({0x26, 1, 5, 0, 75, 0x0D}),
         {"channels: 2; CH0, CH1", "каналов: 2; К0, К1"}, true,
         {"Requested PSU channels current are: 1.05 amps, 0.75 amps",
          "Токи запрошеных каналов ИП равны: 1.05 ампер, 0.75 ампер"}},
        {"read currents, hundredths above 99", Bytes({0x26, 1, 0}), Bytes({0x26, 0, 255, 0x0D}),
         {"channels: 1; CH0", "каналов: 1; К0"}, true,
         {"Requested PSU channels current are: 2.55 amps", "Токи запрошеных каналов ИП равны: 2.55 ампер"}},
        // Not a success: the reading of the channel asked for did not come.
        {"read powers, none", Bytes({0x27, 1, 0}), Bytes({0x27, 0x0D}), {"channels: 1; CH0", "каналов: 1; К0"}, false,
         {"Requested PSU channels power are: ", "Мощности запрошеных каналов ИП равны: "}},
        {"read powers, one", Bytes({0x27, 1, 0}), Bytes({0x27, 60, 0, 0x0D}), {"channels: 1; CH0", "каналов: 1; К0"},
         true, {"Requested PSU channels power are: 60.0 watt", "Мощности запрошеных каналов ИП равны: 60.0 ватт"}},
        // BGARN22 at 48 V: 0.10 A and 4.8 W on the screen, the same 4.8 W in the log.
        {"read powers, three", Bytes({0x27, 3, 0, 1, 2}), Bytes({0x27, 0, 0, 4, 8, 0, 0, 0x0D}),
         {"channels: 3; CH0, CH1, CH2", "каналов: 3; К0, К1, К2"}, true,
         {"Requested PSU channels power are: 0.0 watt, 4.8 watt, 0.0 watt",
          "Мощности запрошеных каналов ИП равны: 0.0 ватт, 4.8 ватт, 0.0 ватт"}},
        {"read powers, largest", Bytes({0x27, 1, 0}), Bytes({0x27, 255, 255, 0x0D}),
         {"channels: 1; CH0", "каналов: 1; К0"}, true,
         {"Requested PSU channels power are: 280.5 watt", "Мощности запрошеных каналов ИП равны: 280.5 ватт"}},
        // Half a value is no reading, and the closing 0x0D is never read as its other half.
        {"read powers, half a value", Bytes({0x27, 1, 0}), Bytes({0x27, 60, 0x0D}),
         {"channels: 1; CH0", "каналов: 1; К0"}, false,
         {"Requested PSU channels power are: ", "Мощности запрошеных каналов ИП равны: "}},
        {"read powers, no CR", Bytes({0x27, 1, 0}), Bytes({0x27, 60, 0}), {"channels: 1; CH0", "каналов: 1; К0"}, false,
         {"Requested PSU channels power are: 60.0 watt", "Мощности запрошеных каналов ИП равны: 60.0 ватт"}},
        {"program name", Bytes({'N'}), Bytes({'N', 'P', 'S', 'U'}), kNoOperand, false, {"PSU"}},
        {"version", Bytes({'V'}), Bytes({'V', 1, 4}), kNoOperand, false, {"0x56, 0x01, 0x04"}},
        {"signature", Bytes({'s'}), Bytes({'s', 0x1E}), kNoOperand, true, {"0x73, 0x1e"}},
        {"unknown code", Bytes({0x0E, 0x01}), Bytes({0x0E, 0x0D}), {"0x0e, 0x01"}, false,
         {"unknown response: 0x0e, 0x0d", "неизвестный ответ: 0x0e, 0x0d"},
         {"unknown response: 0x0e, 0x0d", "неизвестный ответ: 0x0e, 0x0d"}},
        {"command not known to the supply", Bytes({0x22, 1, 0, 5, 0}), Bytes({'?'}),
         {"channels: 1; CH0 - 5.00 volt", "каналов: 1; К0 - 5.00 вольт"}, false,
         {"unknown response: command not identified", "неизвестный ответ: команда не была опознана"},
         {"command not identified", "команда не была опознана"}},
    };
    // The vector is static, so this reference stays good after the return and a later call gets
    // the same rows without building them again. The rows are const: a test cannot alter one and
    // so influence the tests that run after it.
    return cases;
}

} // namespace

// Has no slots of its own, so what runs is the base class's set, driven by the module and rows
// passed to it. Behaviour of the supply is thus extended through data: a new command takes an
// entry in kNames and at least one row in Cases(), and a rule about lengths or limits is best
// given a pair of rows on either side of the limit, as is done for counts above and below the
// number of records.
class TestDecoderPowerSupply : public golden::DecoderTest
{
    Q_OBJECT

public:
    // The base is constructed with kPowerSupply, ready before main starts, and with the rows,
    // which are created by this very call. That order lets the rows use kNoResponse and the other
    // shared texts without depending on how static objects in different files are initialised.
    TestDecoderPowerSupply() : DecoderTest(kPowerSupply, Cases()) {}
};

// Creates the test object inside main() and runs it under a QCoreApplication. The moc include has
// to follow the class definition, since the generated code needs the complete class.
QTEST_GUILESS_MAIN(TestDecoderPowerSupply)
#include "tst_decoder_powersupply.moc"
