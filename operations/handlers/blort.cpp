// The BLORT handler set (also BGLIMC's connect, clear and parameter routines): a test voltage or a
// shunt voltage from supply channel 0, routed to the unit's inputs by M3's contacts, and the unit's
// five raw input readings from its object dictionary.
#include "operations/blocks/blort.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QDebug>

namespace {

constexpr int kChannels = 5;

// The stimulus groups of the parameter text.
constexpr quint32 kTestVoltage = 1;
constexpr quint32 kShuntVoltage = 3;

// Channel 0 hundredths of a stimulus: a test voltage in volts, a shunt voltage in millivolts (a tenth
// of them), each with the supply's 0.03 V offset.
qint64 SupplyHundredths(quint32 group, quint64 value)
{
    return qint64(group == kTestVoltage ? value * 100 : value / 10) + 3;
}

} // namespace

void BLORT_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    StandClock::SleepMs(500);
    qDebug() << "Turn on BLORT specific";
    op.TurnOnBlock(OperationORV::TURN_ON_BLORT, 0, 350);
}

void BLORT_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] {
            op.m3.ClearContacts();
            op.m3.SendContacts();
        },
        [&op] { op.powerSupply.SwitchChannels(0, 7); },
        [&op] { op.m4.SendLoadWord(0); },
        [&op] { op.m1.SetPowerConnection(0); },
    });
}

void BLORT_SetParameters(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    const std::optional<quint32> taken = fields.Group(op);
    // Any other group (the idle text "0 0" among them) leaves the last stimulus applied.
    if (taken != kTestVoltage && taken != kShuntVoltage)
        return;
    const quint32 group = *taken;
    const std::optional<quint32> stimulus = fields.TakeWhole(op, 2, "Stimulus voltage");
    if (!stimulus)
        return;
    const quint64 value = *stimulus;
    // A stimulus the supply would refuse is refused before the contacts or the supply change.
    const qint64 supply = SupplyHundredths(group, value);
    if (SupplyVoltageRefused(group == kTestVoltage ? "BLORT test voltage" : "BLORT shunt voltage", supply))
        return;

    // The contacts open before the supply changes.
    op.m3.ClearContacts();
    op.m3.SendContacts();
    op.powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, supply, 0, 0, 0, 0);
    op.m3.ClearContacts();
    if (group == kTestVoltage) {
        for (const auto& [contact, state] : {std::pair{10, 1}, {11, 0}, {13, 1}, {14, 0}})
            op.m3.SetContact(contact, state);
    } else {
        for (const auto& [contact, state] : {std::pair{1, 1}, {2, 0}, {4, 1}, {5, 0}, {7, 1}, {8, 0}})
            op.m3.SetContact(contact, state);
    }
    op.m3.SendContacts();
}

void BLORT_GetTestValues(OperationORV& op)
{
    // The voltage of channel 0 is asked for first; the text does not carry it.
    op.powerSupply.ReadChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 0, 0);
    QString text;
    for (int k = 1; k <= kChannels; ++k) {
        op.ReadUnitObject(BlockBLORT::GetObjectCode(k));
        text += QString::number(op.objectText[0] | op.objectText[1] << 8) + QLatin1Char(' ');
    }
    // Taken whole: a failed read leaves the previous values text.
    op.answerText = text;
}

const UnitHandlerSet BLORT_Handlers = UnitHandlerSet()
                                          .ConnectLines(&BLORT_ConnectLines)
                                          .ClearParameters(&BLORT_ClearParameters)
                                          .SetParameters(&BLORT_SetParameters)
                                          .GetTestValues(&BLORT_GetTestValues);
