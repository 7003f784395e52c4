// The VORK handler set: the loudspeaker unit is not supplied by the stand; its stand line carries
// M1's sine signal.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

void VORK_ConnectLines(OperationORV& op)
{
    op.m1.SendSPI(T_M1_SPI::CodeLines, 43);
}

} // namespace

const UnitHandlerSet BVORK_Handlers = UnitHandlerSet()
                                          .ConnectLines(&VORK_ConnectLines)
                                          .ClearParameters(&VORK_ClearParameters)
                                          .SetParameters(&VORKA_SetParameters);
