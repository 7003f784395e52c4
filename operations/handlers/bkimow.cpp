// The BKIMOW handler set: the unit's display and keyboard talk with the stand over the RS-485 line of
// M1's UART4, in the unit's own characters and value messages; the keyboard supply is on ADC channel 1.
#include "operations/blocks/bkimow.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

using B = BlockBKIMOW;

constexpr uint8_t kReceiveAll = 64;
constexpr int kDisplayMessages = 12;

B* Unit(OperationORV& op)
{
    return static_cast<B*>(op.unit);
}

void Send(OperationORV& op, const uint8_t* message, int size)
{
    op.m1.Uart4Exchange(1, message, static_cast<uint8_t>(size), 0);
}

// What the unit sent since the last read, fetched and dropped.
void ReceiveAndDrop(OperationORV& op)
{
    op.m1.Uart4Exchange(0, nullptr, 0, kReceiveAll);
}

void BKIMOW_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.PulseSupplyShort();
    qDebug() << "Turn on BTARP specific";
    op.TurnOnBlock(OperationORV::TURN_ON_BTARP, 0, 300);
    StandClock::SleepMs(500);
    op.m1.SendSPI(T_M1_SPI::CodeLines, 42);
    op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr);
    StandClock::SleepMs(100);
    op.m1.SetUart4Rate(static_cast<uint32_t>(Unit(op)->GetBaudRate()), 0, 0);
}

void BKIMOW_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeWord, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeBit, 0); },
        [&op] { op.m1.SetRs485SlaveMode(0, 0, 0, nullptr, nullptr); },
    });
}

void BKIMOW_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    if (fields.TakeWhole(op, 1, "Group") != 1u)
        return;
    // A rate the serial port cannot take is refused before the load and the port change: it is named
    // (no rate is 0 baud), whole and inside the port's range. The load is taken whole too.
    const std::optional<qint64> rate = fields.Take(op, 3, "UART rate", kM1UartRate);
    const std::optional<quint32> load = rate ? fields.TakeWhole(op, 2, "Load") : std::nullopt;
    if (!load)
        return;
    int word = 0;
    switch (*load) {
    case 41: word = 64; break;
    case 65535: word = 128; break;
    case 27: word = 32; break;
    default: word = 0; break;
    }
    qDebug() << "Load mode" << word;
    op.m1.SendSPI(T_M1_SPI::CodeWord, word);
    op.m1.SendSPI(T_M1_SPI::CodeBit, 0);
    StandClock::SleepMs(100);
    op.m1.SetUart4Rate(static_cast<uint32_t>(*rate), 0, 0);
    StandClock::SleepMs(100);
    op.m1.SendSPI(T_M1_SPI::CodeBit, 2);
    StandClock::SleepMs(100);
    ReceiveAndDrop(op);
}

void BKIMOW_GetTestValues(OperationORV& op)
{
    op.answerText = op.ReadAdcText(1) + QLatin1Char(' ');
    op.m1.Uart4Exchange(0, nullptr, 0, kReceiveAll);
    const QString received = QString::fromLatin1(reinterpret_cast<const char*>(op.m1.UartData()), op.m1.UartDataLength());
    qDebug() << received;
    op.answerText += received + QLatin1Char(' ');
}

void ShowPicture(OperationORV& op, quint32 picture)
{
    B* unit = Unit(op);
    for (int j = 0; j < kDisplayMessages; ++j) {
        const auto address = static_cast<uint8_t>(4 * j);
        uint8_t data[4] = {0x20, 0x20, 0x20, 0x20};
        const uint8_t* message = nullptr;
        switch (picture) {
        case 0: message = unit->BuildCharsMessage(address, data, false); break;
        case 1:
            for (int i = 0; i < 4; ++i)
                data[i] = static_cast<uint8_t>(33 + 8 * j + i);
            message = unit->BuildCharsMessage(address, data, false);
            break;
        case 2:
            std::fill(std::begin(data), std::end(data), 0xDB);
            message = unit->BuildCharsMessage(address, data, false);
            break;
        case 3: message = unit->BuildBannerMessage(address); break;
        default: return;
        }
        Send(op, message, B::kCharsMessageSize);
    }
}

int BKIMOW_Request(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    const std::optional<quint32> taken = fields.Group(op);
    if (!taken) {
        // A refused request answers nothing.
        op.answerText.clear();
        return 0;
    }
    const quint32 group = *taken;
    op.answerText = QString::number(group) + QLatin1Char(' ');
    B* unit = Unit(op);
    switch (group) {
    case 0: {
        const std::optional<quint32> picture = fields.TakeWhole(op, 2, "Picture", true);
        if (!picture)
            return 0;
        ShowPicture(op, *picture);
        break;
    }
    case 1:
    case 2: {
        // A value message carries one byte: a larger value is refused, not cut into another level, and
        // so is one that is missing or no number.
        const std::optional<qint64> value = fields.TakeRest(op, 2, group == 1 ? "L value" : "S value", M1Field{0, 0xFF});
        if (!value)
            return 0;
        const auto byte = static_cast<uint>(*value);
        Send(op, group == 1 ? unit->BuildLMessage(byte) : unit->BuildSMessage(byte), B::kValueMessageSize);
        break;
    }
    case 3: {
        // The unit has 19 keys: another index sends nothing at all.
        const std::optional<qint64> key = fields.TakeRest(op, 2, "Key index", M1Field{0, B::kKeys - 1});
        if (!key)
            return 0;
        qDebug() << "Key" << *key;
        Send(op, unit->BuildKeyLabelMessage(static_cast<int>(*key)), B::kCharsMessageSize);
        break;
    }
    default: break;
    }
    ReceiveAndDrop(op);
    return 0;
}

} // namespace

const UnitHandlerSet BKIMOW_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BKIMOW_ConnectLines)
                                           .ClearParameters(&BKIMOW_ClearParameters)
                                           .SetParameters(&BKIMOW_SetParameters)
                                           .GetTestValues(&BKIMOW_GetTestValues)
                                           .Request(&BKIMOW_Request);
