// The TIVEN handler set: so far its turn-on, the shared input-stage routine.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"

const UnitHandlerSet BTIVEN_Handlers = UnitHandlerSet().ConnectLines(&BHUMRA_ConnectLines);
