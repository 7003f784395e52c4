// The BPALOR handler set: the input voltage on the two series supply channels, the shunt voltage from
// M1's external DAC, and the unit's eight raw input readings from its object dictionary.
#include "operations/blocks/bpalor.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr int kChannels = 8;

void BPALOR_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    StandClock::SleepMs(500);
    qDebug() << "Turn on BPALOR specific";
    op.TurnOnBlock(OperationORV::TURN_ON_BPALOR, 0, 350);
    StandClock::SleepMs(500);
    op.m1.SendSPI(T_M1_SPI::CodeLines, 36);
}

void BPALOR_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.m1.SendSPI(T_M1_SPI::CodeLines, 0); },
        [&op] { op.powerSupply.SwitchChannels(0, 7); },
        [&op] { op.m4.SendLoadWord(0); },
        [&op] { op.m1.SetExternalDac(0); },
        [&op] { op.m1.SetPowerConnection(0); },
    });
}

void BPALOR_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    // Fields: input volts, shunt millivolts (a decimal number), each taken whole.
    const std::optional<double> shunt =
        fields.Whole(op, {{1, "Input voltage"}}) ? fields.TakeDecimal(op, 2, "Shunt voltage") : std::nullopt;
    if (!shunt)
        return;
    const quint32 volts = fields.Field(1);
    const double millivolts = *shunt;

    // The DAC code of the shunt voltage goes whole in M1's word: a shunt voltage beyond it (above
    // 1000 mV, or far below 0) refuses the text before the volts change.
    const qint64 code = M1Whole(std::round((1000.0 - millivolts) * 2.0));
    if (!FitsM1Value("Shunt voltage code", code, kM1Word))
        return;
    // Each of the two series channels carries half the input voltage; volts the supply would refuse
    // leave the shunt's DAC as it is too.
    if (!SetTestChannelVolts(op, volts))
        return;
    op.m1.SetExternalDac(code);
    qDebug() << volts << millivolts << code;
}

void BPALOR_GetTestValues(OperationORV& op)
{
    QString text;
    for (int k = 1; k <= kChannels; ++k) {
        op.ReadUnitObject(BlockBPALOR::GetObjectCode(k));
        text += QString::number(op.objectText[0] | op.objectText[1] << 8) + QLatin1Char(' ');
    }
    // Taken whole: a failed read leaves the previous values text.
    op.answerText = text;
    qDebug() << text;
}

} // namespace

const UnitHandlerSet BPALOR_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BPALOR_ConnectLines)
                                           .ClearParameters(&BPALOR_ClearParameters)
                                           .SetParameters(&BPALOR_SetParameters)
                                           .GetTestValues(&BPALOR_GetTestValues);
