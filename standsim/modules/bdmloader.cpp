#include "standsim/modules/bdmloader.h"

#include "standsim/modules/powersupply.h"
#include "standsim/simstand.h"

SimBdmLoader::SimBdmLoader(SimStand& stand)
    : SimModule(stand, 2)
{
}

bool SimBdmLoader::Reachable() const
{
    return stand.PowerSupply().BdmControllerOn();
}

bool SimBdmLoader::Command(uint8_t, const uint8_t*, uint16_t, SimAnswer&)
{
    return false;
}
