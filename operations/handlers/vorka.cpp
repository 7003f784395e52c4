// The VORKA handler set: the loudspeaker unit on its 24 V supply, the sine signal of M1, and the
// unit's supply as M1's ADC measures it.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

void VORKA_ConnectLines(OperationORV& op)
{
    TurnOnSerialLine(op, "Turn on BVORKA specific", 100, 41, -1);
}

void VORKA_ClearParameters(OperationORV& op)
{
    // The supply paths off, then what the unsupplied model does.
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
        [&op] { VORK_ClearParameters(op); },
    });
}

void VORKA_GetTestValues(OperationORV& op)
{
    op.answerText = op.ReadAdcText(3) + QLatin1Char(' ');
}

} // namespace

const UnitHandlerSet BVORKA_Handlers = UnitHandlerSet()
                                           .ConnectLines(&VORKA_ConnectLines)
                                           .ClearParameters(&VORKA_ClearParameters)
                                           .SetParameters(&VORKA_SetParameters)
                                           .GetTestValues(&VORKA_GetTestValues);
