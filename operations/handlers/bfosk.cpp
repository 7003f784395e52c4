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

// Request text: message number (low 16 bits), volume (low 8 bits, the rest of the text).
int BFOSK_Request(OperationORV& op, const QString& text)
{
    const ParameterText fields(text);
    const quint32 number = fields.Field(1);
    const auto low = static_cast<uint8_t>(number & 0xFF);
    const auto high = static_cast<uint8_t>(number >> 8 & 0xFF);
    const auto volume = static_cast<uint8_t>(fields.Rest(2) & 0xFF);
    op.gateway.EnqueueCanMessage(CanRecord::Make(0x0503, {low, high, volume}));
    op.gateway.EnqueueCanMessage(CanRecord::Make(0x0504, {low, high, volume}));
    return 0;
}

} // namespace

const UnitHandlerSet BFOSK_Handlers = UnitHandlerSet().ConnectLines(&BFOSK_ConnectLines).Request(&BFOSK_Request);
