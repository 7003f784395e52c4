// The VORK handler set: so far its turn-on.
#include "operations/handlers/handlersets.h"
#include "operations/operationorv.h"

namespace {

void VORK_ConnectLines(OperationORV& op)
{
    op.m1.SendSPI(13, 43);
}

} // namespace

const UnitHandlerSet BVORK_Handlers = UnitHandlerSet().ConnectLines(&VORK_ConnectLines);
