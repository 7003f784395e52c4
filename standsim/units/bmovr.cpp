/*
 * Passes messages from M1's CAN bus to the gateway and lets the stand measure a scaled supply
 * voltage.
 */
#include "standsim/units/bmovr.h"

#include "standsim/modules/gateway.h"
#include "standsim/simstand.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBMOVR>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bmovr", &Create), true);

constexpr int kSupplyAdcChannel = 5;

} // namespace

SimBMOVR::SimBMOVR(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , deadChannel(description.value(QStringLiteral("deadChannel")).toBool(false))
{
}

void SimBMOVR::OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies)
{
    if (bus != SimCanBusM1) {
        SimUnit::OnCanMessage(bus, message, replies);
        return;
    }
    auto* gateway = static_cast<SimGateway*>(stand.Module(1));
    // The message goes on with its id and data unchanged, and M1 gets no reply. A dead channel
    // drops it silently.
    if (!deadChannel && gateway != nullptr)
        gateway->Receive(message);
}

bool SimBMOVR::StandInput(uint8_t address, int channel, double* value) const
{
    // The reading follows the present supply: a SupplyVoltage() of 110 reads as 11.0.
    if (address != 4 || channel != kSupplyAdcChannel)
        return false;
    *value = stand.SupplyVoltage() / 10.0;
    return true;
}
