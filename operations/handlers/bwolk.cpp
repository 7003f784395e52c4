// The BWOLK handler set: so far its turn-on, which runs before the unit model is made.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"

const UnitHandlerSet BWOLK_Handlers = UnitHandlerSet().ConnectLinesBeforeModel(&TurnOnStandard70);
