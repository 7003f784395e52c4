#include "standsim/units/bkimo.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBKIMO>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bkimo", &Create), true);

constexpr uint8_t kKeyRelease = 0xF0;
// The keyboard supply, and what it sags to with the stand's 750-ohm load (SPI word 512) across it.
constexpr double kKeyboardVolts = 12.3;
constexpr double kLoadedVolts = 11.8;

} // namespace

SimBKIMO::SimBKIMO(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , stuckKey(ScenarioInteger<int>(description, "stuckKey", -1, 255, -1))
{
}

QByteArray SimBKIMO::ReadObject(uint16_t index, uint8_t sub) const
{
    if (index == 0x2620 && sub == 1)
        return QByteArray(1, static_cast<char>(registeredKey));
    return SimUnit::ReadObject(index, sub);
}

bool SimBKIMO::OnUart(const QByteArray& sent, QByteArray* reply)
{
    reply->clear();
    // A make code alone presses a key; the release code and the key let it go again.
    if (sent.size() == 1)
        registeredKey = static_cast<uint8_t>(stuckKey >= 0 ? stuckKey : static_cast<uint8_t>(sent[0]));
    else if (sent.size() == 2 && static_cast<uint8_t>(sent[0]) == kKeyRelease)
        return true;
    return true;
}

bool SimBKIMO::StandInput(uint8_t address, int channel, double* value) const
{
    if (address != 4 || channel != 2)
        return false;
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    *value = m1 != nullptr && m1->Current().relayWord == 512 ? kLoadedVolts : kKeyboardVolts;
    return true;
}
