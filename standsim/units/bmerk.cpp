/*
 * Answers object 0x1018/4 with the serial number from SerialNumber(), encoded by
 * fuelsensor::Long(), and leaves the other objects to SimUnit.
 */
#include "standsim/units/bmerk.h"

#include "standsim/units/fuelsensor.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBMERK>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bmerk", &Create), true);

} // namespace

SimBMERK::SimBMERK(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
}

QByteArray SimBMERK::ReadObject(uint16_t index, uint8_t sub) const
{
    if (index == 0x1018 && sub == 4)
        return fuelsensor::Long(SerialNumber());
    return SimUnit::ReadObject(index, sub);
}
