// The BGLIMD handler set: 1-Wire lines, PS0 potential inputs, AS current inputs and DU1 keys, one
// group at a time, through the routines it shares with BGLIMB.
#include "operations/blocks/bglimd.h"
#include "operations/handlers/glimtwins.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

using B = BlockBGLIMD;
using glimtwins::ValuesRow;

// The dynamic cast gives null for a null unit or a block of another type, and that null is passed
// on, so a caller must test the result. Otherwise the pointer reaches the block's own mode field,
// and a write through it changes the block.
int* ModeOf(BlockTESMAR* unit)
{
    auto* model = dynamic_cast<B*>(unit);
    return model != nullptr ? &model->mode : nullptr;
}

// The values are matched to the fields by position, so swapping neighbouring numbers would still
// compile. Only four value rows are filled, against five for BGLIMB; the last stays empty.
const glimtwins::Twin kTwin = {
    "BGLIMD",
    B::Keys,
    B::kThresholdMode,
    B::kThresholdChannels,
    1000,
    B::kKeyMode,
    1,
    2,
    3,
    {{0, 1}, {12, 1}, {2, 18}, {4, 1}, {0, 1}},
    {{ValuesRow::WireLines, 4, 1000, 1, true},
     {ValuesRow::Inputs, 12, 1000, 2, false},
     {ValuesRow::AsInputs, 2, 2000, 1, false},
     {ValuesRow::Keys, 0, 1, 1, false},
     {}},
    &B::ObjectCode,
    &ModeOf,
};

// The handler set takes functions without a table argument, so this wrapper and the two below bind
// kTwin.
void BGLIMD_ConnectLines(OperationORV& op)
{
    glimtwins::ConnectLines(op, kTwin);
}

// The BHUMRA-specific switch-off is listed ahead of the general one.
void BGLIMD_ClearParameters(OperationORV& op)
{
    RunEverySwitchOffStep({
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF_BHUMRA_SPECIFIC, 0, 0); },
        [&op] { op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0); },
    });
}

void BGLIMD_SetParameters(OperationORV& op, const QString& text)
{
    glimtwins::SetParameters(op, kTwin, text);
}

void BGLIMD_GetTestValues(OperationORV& op)
{
    glimtwins::GetTestValues(op, kTwin);
}

} // namespace

const UnitHandlerSet BGLIMD_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BGLIMD_ConnectLines)
                                           .ClearParameters(&BGLIMD_ClearParameters)
                                           .SetParameters(&BGLIMD_SetParameters)
                                           .GetTestValues(&BGLIMD_GetTestValues);
