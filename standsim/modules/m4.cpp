#include "standsim/modules/m4.h"

#include "standsim/simstand.h"

SimM4::SimM4(SimStand& stand)
    : SimModule(stand, 6)
{
}

bool SimM4::Command(uint8_t, const uint8_t*, uint16_t, SimAnswer&)
{
    return false;
}
