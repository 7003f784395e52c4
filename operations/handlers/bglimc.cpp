// The BGLIMC handler set: the BLORT routines (the same inputs, objects and stimuli), with an idle
// text that takes the stimulus away.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

void BGLIMC_SetParameters(OperationORV& op, const QString& text)
{
    const std::optional<quint32> group = ParameterText(text).Group(op);
    if (!group)
        return;
    if (*group == 1 || *group == 3) {
        BLORT_SetParameters(op, text);
        return;
    }
    // Any other group (the window's idle text "0 0") leaves no test voltage on the inputs: up to
    // 120 V could otherwise stay applied after the test was switched off.
    op.m3.ClearContacts();
    op.m3.SendContacts();
    op.powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 0, 0, 0, 0, 0);
}

} // namespace

const UnitHandlerSet BGLIMC_Handlers = UnitHandlerSet()
                                           .ConnectLines(&BLORT_ConnectLines)
                                           .ClearParameters(&BLORT_ClearParameters)
                                           .SetParameters(&BGLIMC_SetParameters)
                                           .GetTestValues(&BLORT_GetTestValues);
