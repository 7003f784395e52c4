#include "standsim/modules/m3.h"

#include "standsim/simstand.h"

SimM3::SimM3(SimStand& stand)
    : SimModule(stand, 5)
{
}

bool SimM3::Command(uint8_t, const uint8_t*, uint16_t, SimAnswer&)
{
    return false;
}
