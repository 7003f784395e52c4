#include "standsim/modules/gateway.h"

#include "standsim/simstand.h"

SimGateway::SimGateway(SimStand& stand)
    : SimModule(stand, 1)
{
}

bool SimGateway::Command(uint8_t, const uint8_t*, uint16_t, SimAnswer&)
{
    return false;
}
