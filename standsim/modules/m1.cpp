#include "standsim/modules/m1.h"

#include "standsim/simstand.h"

SimM1::SimM1(SimStand& stand)
    : SimModule(stand, 4)
{
}

bool SimM1::Command(uint8_t, const uint8_t*, uint16_t, SimAnswer&)
{
    return false;
}
