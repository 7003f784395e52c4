// The BGLIMB handler set: 1-Wire lines, PS0 and PS1 potential inputs, AS current inputs and DU1 keys,
// one group at a time, through the routines it shares with BGLIMD.
#include "operations/blocks/bglimb.h"
#include "operations/handlers/glimtwins.h"
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

using B = BlockBGLIMB;
using glimtwins::ValuesRow;

int* ModeOf(BlockTESMAR* unit)
{
    auto* model = dynamic_cast<B*>(unit);
    return model != nullptr ? &model->mode : nullptr;
}

// Mode 1 texts carry thresholds too; the unit's PS0 inputs keep their own, so they are not written.
const glimtwins::Twin kTwin = {
    "BGLIMB",
    B::Keys,
    B::kThresholdMode,
    B::kThresholdChannels,
    100,
    B::kKeyMode,
    2,
    4,
    5,
    {{0, 1}, {8, 1}, {2, 18}, {16, 1}, {12, 1}},
    {{ValuesRow::WireLines, 8, 1000, 1, false},
     {ValuesRow::Inputs, 8, 1000, 1, false},
     {ValuesRow::AsInputs, 2, 2000, 1, false},
     {ValuesRow::Inputs, 16, 100, 2, false},
     {ValuesRow::Keys, 0, 1, 2, false}},
    &B::ObjectCode,
    &ModeOf,
};

void BGLIMB_ConnectLines(OperationORV& op)
{
    glimtwins::ConnectLines(op, kTwin);
}

void BGLIMB_SetParameters(OperationORV& op, const QString& text)
{
    glimtwins::SetParameters(op, kTwin, text);
}

void BGLIMB_GetTestValues(OperationORV& op)
{
    glimtwins::GetTestValues(op, kTwin);
}

} // namespace

const UnitHandlerSet BGLIMB_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BGLIMB_ConnectLines)
                                           .ClearParameters(&BHUMRA_ClearParameters)
                                           .SetParameters(&BGLIMB_SetParameters)
                                           .GetTestValues(&BGLIMB_GetTestValues);
