// Simulated BDREVK unit: a supply unit for inputs of 35 to 155 V (standsim/units/outputsupply.h).
#include "standsim/units/outputsupply.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimOutputSupply>(stand, description, 30.0, 160.0);
}

const bool registered = (RegisterSimUnitFamily("bdrevk", &Create), true);

} // namespace
