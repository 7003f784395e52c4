// Simulated BGLIMC unit: the inputs, objects and scenario keys of the BLORT unit (two voltage inputs
// of 197 V full scale, three shunt inputs of 75 mV).
#include "standsim/units/blort.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBLORT>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bglimc", &Create), true);

} // namespace
