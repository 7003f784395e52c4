// Simulated BDREVK unit: a supply unit for inputs of 35 to 155 V (standsim/units/outputsupply.h), rated
// at the 14.2 ohm load of its under-load test.
#include "standsim/units/outputsupply.h"

#include <memory>

namespace {

constexpr double kRatedOhms = 14.2;

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimOutputSupply>(stand, description, 30.0, 160.0, kRatedOhms);
}

const bool registered = (RegisterSimUnitFamily("bdrevk", &Create), true);

} // namespace
