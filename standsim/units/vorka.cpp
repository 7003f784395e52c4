#include "standsim/units/vorka.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimVORKA>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("vorka", &Create), true);

constexpr int kSupplyAdcChannel = 3;

} // namespace

SimVORKA::SimVORKA(SimStand& stand, const QJsonObject& description)
    : SimLineUnit(stand, description, 41, -1, 0)
    , supplyDrop(ScenarioReal(description, "supplyDrop", 0.0, 1000.0, 0.1))
{
}

// A 24 V supply with a drop of 0.1 reads 23.9; a drop above the supply reads 0, not negative.
bool SimVORKA::StandInput(uint8_t address, int channel, double* value) const
{
    // On false, *value stays unwritten; wired but unpowered still answers, with 0.
    if (address != 4 || channel != kSupplyAdcChannel || !Wired())
        return false;
    *value = Powered() ? std::max(0.0, stand.SupplyVoltage() - supplyDrop) : 0.0;
    return true;
}
