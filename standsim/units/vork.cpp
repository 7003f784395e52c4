#include "standsim/units/vork.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimVORK>(stand, description);
}

// The comma operator lets an initialiser run the registration.
const bool registered = (RegisterSimUnitFamily("vork", &Create), true);

} // namespace

SimVORK::SimVORK(SimStand& stand, const QJsonObject& description)
    : SimLineUnit(stand, description, 43, -1, 0)
{
}
