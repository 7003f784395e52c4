// The BHESP handler set: a test supply on channels 0 and 1 with M4's load, the unit's frequency, duty
// ratio and UVS outputs in its object dictionary, the relay G8, and the pulse output the stand
// measures with M3.
#include "operations/blocks/bhesp.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

using PS = T_M2_PowerSupply;
using B = BlockBHESP;

void BHESP_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.powerSupply.SwitchChannels(1, 7);
    op.powerSupply.SetChannelValues(PS::CurrentLimit, 3, 0, 350, 1, 350, 2, 70);
    op.m4.SendLoadWord(14);
    op.m4.SendSupplyWord(26);
    // Relays K5 to K10.
    uint8_t relays[2] = {0x03, 0xF0};
    op.m3.Sync(OperationORV::SYNC_POWER_LOAD, 2, relays);
    op.m3.SetGrounding(2);
}

// The duty ratio as a fraction of 65535 truncated toward zero and whole (M1Whole). The unit's object
// takes 16 bits: a ratio beyond 1 or below 0 is refused, where its low 16 bits would set another ratio
// ("1,5" about a half).
qint64 DutyCode(double ratio)
{
    return M1Whole(std::trunc(ratio * 65535.0));
}

void BHESP_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    // Fields: test volts, supply index, frequency byte, duty ratio, relay flag, UVS byte (the rest),
    // each taken whole. An index outside M4's word table is refused before anything goes to the stand.
    const auto taken = fields.TakeSettings(op, {{1, "Test voltage"},
                                                {2, "Supply index"},
                                                {3, "Frequency byte", kM1Byte},
                                                {6, "UVS byte", kM1Byte, true}});
    const std::optional<double> ratio = taken ? fields.TakeDecimal(op, 4, "Duty ratio") : std::nullopt;
    if (!ratio)
        return;
    const quint32 testVolts = fields.Field(1);
    const quint32 supplyIndex = fields.Field(2);
    if (supplyIndex > kMaxSupplyIndex) {
        qDebug() << "BHESP: supply index outside its table, parameter text ignored";
        return;
    }
    // Test volts the supply would refuse, and a duty ratio its word does not carry, are refused
    // before the supply path changes.
    const qint64 duty = DutyCode(*ratio);
    if (VoltsRefused("BHESP test voltage", testVolts) || !FitsM1Value("Duty ratio code", duty, kM1Word))
        return;
    // The relay flag too: a "2" is no flag, where its lowest bit would switch the relay off.
    const std::optional<qint64> relay = fields.TakeSetting(op, 5, "Relay flag", kBitField);
    if (!relay)
        return;
    const qint64 volts = qint64(testVolts) * PS::StepsPerUnit(PS::Voltage);
    op.powerSupply.SetChannelValues(PS::Voltage, 2, 0, 0, 1, 0, 0, 0);
    op.m4.SendSupplyWord(static_cast<int>(supplyIndex));
    op.powerSupply.SetChannelValues(PS::Voltage, 2, 0, volts, 1, volts, 0, 0);

    WriteObjectByte(op, int(B::OutputObject(B::Frequency)), static_cast<quint8>((*taken)[2]));

    const int dutyObject = int(B::OutputObject(B::DutyRatio));
    const uint8_t dutyBytes[2] = {static_cast<uint8_t>(duty & 0xFF), static_cast<uint8_t>(duty >> 8)};
    op.gateway.WriteObject(static_cast<uint16_t>(dutyObject / 256), static_cast<uint8_t>(dutyObject % 256), 2, dutyBytes);

    // The relay G8 is switched by M3's test line.
    SendTestLine(op, *relay != 0);

    WriteObjectByte(op, int(B::OutputObject(B::Uvs)), static_cast<quint8>((*taken)[3]));
}

void BHESP_GetTestValues(OperationORV& op)
{
    op.answerText = QString::number(MeanTestSupplyCurrent(op), 'f', 2) + QLatin1Char(' ');

    // The pulse output: period and width counts.
    op.m3.RequestPwm();
    const int period = op.m3.AnswerData()[0];
    const int width = op.m3.AnswerData()[1];
    double duty = 0.0;
    if (period != 0) {
        duty = double(width) / period;
        op.answerText += QString::number(10000.0 / period, 'f', 2) + QLatin1Char(' ') + QString::number(duty, 'f', 2)
                         + QLatin1Char(' ');
    } else {
        op.answerText += QStringLiteral("0 0 ");
    }

    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        op.m3.RequestChannelVoltage(2, 0);
        sum += op.m3.AnswerData()[0];
    }
    const double volts = sum * 2.56 * 55 / 255 / 10;
    // Referred to the duty ratio only where the ratio is large enough to divide by.
    const double referred = duty >= 0.05 ? volts / duty : volts;
    op.answerText += QString::number(volts, 'f', 2) + QLatin1Char(' ') + QString::number(referred, 'f', 2) + QLatin1Char(' ');
}

} // namespace

const UnitHandlerSet BHESP_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BHESP_ConnectLines)
                                          .ClearParameters(&BHUMRA_ClearParameters)
                                          .SetParameters(&BHESP_SetParameters)
                                          .GetTestValues(&BHESP_GetTestValues);
