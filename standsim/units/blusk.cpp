/*
 * Answers either of two requests on M1's CAN bus, once the stand has connected the CAN2 line, and
 * at the same time sends a message to the gateway. The two outputs have separate fault switches,
 * so one can fail while the other still works.
 */
#include "standsim/units/blusk.h"

#include "standsim/modules/gateway.h"
#include "standsim/modules/m1.h"
#include "standsim/simstand.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBLUSK>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("blusk", &Create), true);

// The two messages the stand sends on CAN2, and the unit's answer.
constexpr uint16_t kRequestA = 0x01E5;
constexpr uint16_t kRequestB = 0x0082;
constexpr uint16_t kAnswer = 0x01E7;
constexpr uint16_t kMainBusMessage = 0x0187;

// The stand line of the unit's CAN2 (line code 19) in M1's line mask.
bool Can2Connected(const SimStand& stand)
{
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    // Both bits must be set: a mask byte of 0x08 alone counts as not connected, as does an absent
    // M1.
    return m1 != nullptr && (m1->Current().lines[3] & 0x18) == 0x18;
}

} // namespace

SimBLUSK::SimBLUSK(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , can2(description.value(QStringLiteral("can2")).toBool(true))
    , can1(description.value(QStringLiteral("can1")).toBool(true))
{
}

void SimBLUSK::OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies)
{
    if (bus != SimCanBusM1) {
        SimUnit::OnCanMessage(bus, message, replies);
        return;
    }
    // Other messages on this bus are dropped here and never reach SimUnit.
    if ((message.id != kRequestA && message.id != kRequestB) || !Can2Connected(stand))
        return;
    if (can2)
        replies.push_back(SimCanMessage{kAnswer, {0x01}});
    if (can1) {
        // Handed directly to the gateway because replies already carries the CAN2 answer.
        if (auto* gateway = dynamic_cast<SimGateway*>(stand.Module(1)))
            gateway->Receive(SimCanMessage{kMainBusMessage, {0x01}});
    }
}
