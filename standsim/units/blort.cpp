/*
 * Turns the setting of supply channel 0 into the raw codes of two voltage and three shunt inputs,
 * provided the M3 contacts for that group are closed. The unit's own consumption is reported
 * separately, from channel 1. Nothing is stored between reads, so each read follows the supply and
 * contacts of that moment.
 */
#include "standsim/units/blort.h"

#include "standsim/modules/powersupply.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/testsupply.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBLORT>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("blort", &Create), true);

// Channel 0 is the stimulus source; the unit draws from channel 1.
constexpr int kStimulusChannel = 0;
constexpr int kOwnSupplyChannel = 1;
// Channel 0 stands 0.03 V above the stimulus it gives.
constexpr int kSourceOffset = 3;

bool ContactsClosed(const SimStand& stand, std::initializer_list<int> contacts)
{
    return std::all_of(contacts.begin(), contacts.end(), [&stand](int c) { return testsupply::PlusContact(stand, c); });
}

} // namespace

SimBLORT::SimBLORT(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    // A divisor of every voltage reading.
    , voltsFullScale(ScenarioReal(description, "voltsFullScale", 1.0, 10000.0, 197.0))
    , deadLines(ScenarioIntegers<int>(description, "deadInputs", 1, kLines))
{
}

QByteArray SimBLORT::ReadObject(uint16_t index, uint8_t sub) const
{
    if (index != 0x6401)
        return SimUnit::ReadObject(index, sub);
    if (sub < 1 || sub > kLines)
        return {};
    const SimPowerSupply::Channel& source = stand.PowerSupply().ChannelState(kStimulusChannel);
    // Settings below the offset give 0 instead of a negative stimulus.
    const int hundredths = source.enabled ? std::max(0, source.voltage - kSourceOffset) : 0;
    long code = 0;
    const bool dead = std::find(deadLines.begin(), deadLines.end(), int(sub)) != deadLines.end();
    if (dead) {
        code = 0;
    } else if (sub <= kVoltageLines) {
        // Both contacts are needed for either voltage line. With the default full scale, a setting
        // of 5003 leaves 5000 hundredths, or 50 V, and 50 / 197 * 65535 gives 16633.
        if (ContactsClosed(stand, {10, 13}))
            code = std::lround(hundredths / 100.0 / voltsFullScale * 65535.0);
    } else if (ContactsClosed(stand, {1, 4, 7})) {
        // Hundredths of a volt times 10 are millivolts: a setting of 8 leaves 5, or 50 mV, and 50
        // / 75 * 32767 gives 21845.
        code = std::lround(hundredths * 10.0 / kShuntFullScale * 32767.0);
    }
    // Without the clamp, a stimulus beyond the range would wrap round in 16 bits and read as a
    // small code.
    const auto value = static_cast<uint16_t>(std::clamp(code, 0L, 65535L));
    QByteArray bytes;
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
    return bytes;
}

bool SimBLORT::StandInput(uint8_t address, int channel, double* value) const
{
    if (address != 3)
        return false;
    // Every channel at address 3 is answered, with 0 for all but the enabled supply channel 1.
    const SimPowerSupply::Channel& own = stand.PowerSupply().ChannelState(kOwnSupplyChannel);
    *value = channel == kOwnSupplyChannel && own.enabled ? SupplyCurrent(own.voltage / 100.0) : 0.0;
    return true;
}
