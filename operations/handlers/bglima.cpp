// The BGLIMA handler set: the unit is fed through its own supply path, loaded on its 48 V output by
// the stand's load word (or the 48RC short) and measured by the stand's ADCs only.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

#include <QDebug>

namespace {

void BGLIMA_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_BGLIMA_SPECIFIC, 0, 350);
    op.m3.ClearContacts();
    op.m3.SendContacts();
    ResetOutputLoad(op);
}

void BGLIMA_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { OutputLoadClear(op); },
        [&op] {
            op.m3.ClearContacts();
            op.m3.SendContacts();
        },
    });
}

void BGLIMA_SetParameters(OperationORV& op, const QString& text)
{
    // Fields: supply volts, load (the rest of the text): an M4 supply word or the 48RC short.
    const ParameterText fields(text);
    if (!fields.Whole(op, {{1, "Supply voltage"}, {2, "Load", kTextNumber, true}})
        || !ApplyLoadAndVoltage(op, fields.Rest(2), fields.Field(1), false))
        return;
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
