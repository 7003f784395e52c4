// The BGLIMA handler set: the unit is fed through its own supply path, loaded on its 48 V output by
// the stand's load word (or the 48RC short) and measured by the stand's ADCs only.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

// handlerState words: the load word last applied, and whether the 48RC short is on. A connection
// starts with no load remembered, so its first text applies its load and voltage whatever an
// earlier connection left.
constexpr int kLoadWord = 6;
constexpr int kShortWord = 7;
constexpr quint32 kNoLoad = 255;
// The load "word" that stands for the short circuit of the 48 V load line.
constexpr quint32 kShortCircuit = 100500;

void Forget(OperationORV& op)
{
    op.handlerState[kLoadWord] = kNoLoad;
    op.handlerState[kShortWord] = 0;
}

void BGLIMA_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_BGLIMA_SPECIFIC, 0, 350);
    op.m3.ClearContacts();
    op.m3.SendContacts();
    Forget(op);
}

void BGLIMA_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { op.m1.Set48RcShort(0); },
        [&op] { op.m4.SendSupplyWord(0); },
        [&op] {
            op.m3.ClearContacts();
            op.m3.SendContacts();
        },
    });
    Forget(op);
}

void BGLIMA_SetParameters(OperationORV& op, const QString& text)
{
    using PS = T_M2_PowerSupply;
    const ParameterText fields(text);
    const quint32 volts = fields.Field(1);
    const quint32 word = fields.Rest(2);
    // The stand's load table has 27 words; anything else is no load and sends nothing at all.
    if (word > kMaxSupplyIndex && word != kShortCircuit) {
        qDebug() << "BGLIMA: load outside its table, parameter text ignored";
        return;
    }
    if (word != op.handlerState[kLoadWord]) {
        op.handlerState[kLoadWord] = word;
        op.powerSupply.SetChannelValues(PS::Voltage, 3, 0, 0, 1, 0, 2, 0);
        if (word == kShortCircuit) {
            op.m1.Set48RcShort(1);
            op.handlerState[kShortWord] = 1;
        } else {
            if (op.handlerState[kShortWord] != 0) {
                op.m1.Set48RcShort(0);
                op.handlerState[kShortWord] = 0;
            }
            op.m4.SendSupplyWord(static_cast<int>(word));
        }
        op.SetVoltage(static_cast<int>(volts));
    }
    op.m3.ClearContacts();
    op.m3.SendContacts();
    op.m3.SetContact(2, 0);
    op.m3.SetContact(1, 1);
    op.m3.SendContacts();
}

void BGLIMA_GetTestValues(OperationORV& op)
{
    op.answerText = op.ReadAdcText(5) + QLatin1Char(' ');
    op.answerText += TestSupplyVoltageText(op) + QLatin1Char(' ');
    qDebug() << op.answerText;
}

} // namespace

const UnitHandlerSet BGLIMA_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BGLIMA_ConnectLines)
                                           .ClearParameters(&BGLIMA_ClearParameters)
                                           .SetParameters(&BGLIMA_SetParameters)
                                           .GetTestValues(&BGLIMA_GetTestValues);
