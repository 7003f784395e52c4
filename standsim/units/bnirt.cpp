/*
 * Appends one three-byte status message, made of the scenario's carrier and health bytes and a
 * zero, at each gateway call of CanSends; calls for other buses add nothing.
 */
#include "standsim/units/bnirt.h"

#include "standsim/scenariocheck.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBNIRT>(stand, description);
}

// The comma operator makes the registration run while statics are initialised.
const bool registered = (RegisterSimUnitFamily("bnirt", &Create), true);

constexpr uint16_t kStatusId = 0x0250;

} // namespace

SimBNIRT::SimBNIRT(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , carrier(ScenarioInteger<uint8_t>(description, "carrier", 0, 255, 0x29))
    , health(ScenarioInteger<uint8_t>(description, "health", 0, 255, 0x33))
{
}

void SimBNIRT::CanSends(int bus, std::vector<SimCanMessage>& messages)
{
    if (bus == SimCanBusGateway)
        messages.push_back(SimCanMessage{kStatusId, {carrier, health, 0x00}});
}
