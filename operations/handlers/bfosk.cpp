// The BFOSK handler set: the unit on the standard supply path, and the play command (message number
// and volume) sent to it in two CAN messages.
#include "operations/handlers/handlersets.h"
#include "operations/handlers/shared.h"
#include "operations/operationorv.h"

namespace {

void BFOSK_ConnectLines(OperationORV& op)
{
    op.TurnOnBlock(OperationORV::TURN_OFF, 0, 0);
    TurnOnStandard70(op);
    const uint8_t mob[7] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x08};
    op.gateway.SetupMob(mob);
}

// Request text: message number (16 bits), volume (a byte, the rest of the text).
int BFOSK_Request(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    EnqueueSoundMessages(op, 0x0503, 0x0504, fields, 1);
    return 0;
}

} // namespace

const UnitHandlerSet BFOSK_Handlers = UnitHandlerSet().ConnectLines(&BFOSK_ConnectLines).Request(&BFOSK_Request);
