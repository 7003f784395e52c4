// The BDREVK handler set: a supply unit fed in series from the three supply channels, its output
// loaded through M4 (or shorted through M1) and measured on M1's ADC.
#include "operations/blocks/bdrevk.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

void BDREVK_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_BKORD_60V, 0, 900);
    ResetOutputLoad(op);
}

void BDREVK_SetParameters(OperationORV& op, const QString& text)
{
    // Fields: supply volts, load (the rest of the text). No group field.
    const ParameterText fields(text);
    if (fields.Whole(op, {{1, "Supply voltage"}, {2, "Load", kTextNumber, true}}))
        ApplyLoadAndVoltage(op, fields.Rest(2), fields.Field(1), true);
}

void BDREVK_GetTestValues(OperationORV& op)
{
    op.answerText = op.ReadAdcText(5) + QLatin1Char(' ');
}

} // namespace

const UnitHandlerSet BDREVK_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BDREVK_ConnectLines)
                                           .ClearParameters(&OutputLoadClear)
                                           .SetParameters(&BDREVK_SetParameters)
                                           .GetTestValues(&BDREVK_GetTestValues)
                                           .ReapplyLoad(&ReapplyOutputLoad);
