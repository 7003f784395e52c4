// The TROVA handler set: the power test needs only the unit's supply.
#include "operations/handlers/handlersets.h"
#include "operations/operationorv.h"

namespace {

void TROVA_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    op.TurnOnBlock(OperationORV::TURN_ON_STANDART, 0, 80);
}

} // namespace

const UnitHandlerSet TROVA_Handlers = UnitHandlerSet().ConnectLines(&TROVA_ConnectLines);
