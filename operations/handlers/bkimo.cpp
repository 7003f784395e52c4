// The BKIMO handler set: the stand feeds the unit's keyboard input over UART4 and reads back the code
// it registered, plays its sound messages and fills its display over CAN, and measures its keyboard
// supply on ADC channel 2.
#include "operations/blocks/bkimo.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

constexpr uint16_t kSoundNumberId = 0x0503;
constexpr uint16_t kSoundVolumeId = 0x0504;
constexpr uint16_t kDisplayId = 0x0483;
constexpr uint32_t kDisplayPauseMs = 10;
constexpr uint8_t kKeyRelease = 0xF0;

void BKIMO_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 70);
    op.m1.SendSPI(T_M1_SPI::CodeWord, 512);
    op.m1.SetUart4Rate(38400, 0, 0);
    op.m1.SendSPI(T_M1_SPI::CodeBit, 5);
    const uint8_t mob[7] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x08};
    op.gateway.SetupMob(mob);
}

void BKIMO_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeWord, 0); },
    });
}

void BKIMO_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    // The keyboard's 750-ohm load, then keyboard (line 17) or sound (line 30), each flag taken whole.
    if (!fields.Whole(op, {{1, "Load flag"}, {2, "Keyboard flag", kTextNumber, true}}))
        return;
    op.m1.SendSPI(T_M1_SPI::CodeWord, fields.Field(1) != 0 ? 512 : 0);
    op.m1.SendSPI(T_M1_SPI::CodeLines, fields.Rest(2) != 0 ? 17 : 30);
}

void BKIMO_GetTestValues(OperationORV& op)
{
    // Taken whole: a failed read leaves the previous values text.
    const QString volts = op.ReadAdcText(2);
    op.answerText = volts + QLatin1Char(' ');
}

void ShowPicture(OperationORV& op, quint32 mode)
{
    if (mode == 1) {
        // The character table, two codes per message.
        for (uint8_t k = 0; k <= 93; ++k) {
            op.gateway.EnqueueCanMessage(CanRecord::Make(kDisplayId, {k, static_cast<uint8_t>(k + 32), 0, 0, 0, 0, 0, 0}));
            StandClock::SleepMs(kDisplayPauseMs);
        }
        return;
    }
    if (mode != 0 && mode != 2)
        return;
    const uint8_t fill = mode == 0 ? 0x20 : 0x7F;
    for (uint8_t position = 0; position <= 154; position = static_cast<uint8_t>(position + 7)) {
        op.gateway.EnqueueCanMessage(CanRecord::Make(kDisplayId, {position, fill, fill, fill, fill, fill, fill, fill}));
        StandClock::SleepMs(kDisplayPauseMs);
    }
}

int BKIMO_Request(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    const std::optional<quint32> taken = fields.TakeWhole(op, 1, "Request kind");
    if (!taken) {
        // A refused request answers nothing.
        op.answerText.clear();
        return 0;
    }
    const quint32 kind = *taken;
    op.answerText = QString::number(kind) + QLatin1Char(' ');
    switch (kind) {
    case 0: {
        qDebug() << "BKIMO Req 0 (sound)";
        EnqueueSoundMessages(op, kSoundNumberId, kSoundVolumeId, fields, 2);
        break;
    }
    case 1:
        qDebug() << "BKIMO Req 1 (show)";
        if (const std::optional<quint32> picture = fields.TakeWhole(op, 2, "Picture", true))
            ShowPicture(op, *picture);
        break;
    case 2: {
        qDebug() << "BKIMO Req 2 (key press)";
        // The key code goes to M1 as one byte: a larger code is refused, not cut into another key, and
        // so is a code that is missing or no number, which is no key 0.
        const std::optional<qint64> code = fields.TakeRest(op, 2, "Key code", kM1Byte);
        if (!code)
            break;
        const auto key = static_cast<uint8_t>(*code);
        op.m1.Uart4Exchange(1, &key, 1, 0);
        op.ReadUnitObject(BlockBKIMO::GetObjectCode(2));
        const uint8_t registered = op.objectText[0];
        const uint8_t release[2] = {kKeyRelease, key};
        op.m1.Uart4Exchange(1, release, 2, 0);
        op.answerText += (key == registered ? QStringLiteral("OK ") : QStringLiteral("ERROR "))
                       + QString::number(registered) + QLatin1Char(' ');
        break;
    }
    default:
        break;
    }
    return 0;
}

} // namespace

const UnitHandlerSet BKIMO_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BKIMO_ConnectLines)
                                          .ClearParameters(&BKIMO_ClearParameters)
                                          .SetParameters(&BKIMO_SetParameters)
                                          .GetTestValues(&BKIMO_GetTestValues)
                                          .Request(&BKIMO_Request);
