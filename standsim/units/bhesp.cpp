/*
 * Models a pulse output from the frequency and duty objects read back from the unit, and reports
 * its period, width and mean voltage to the stand. The period is counted first, the width is a
 * share of it, and the mean voltage uses the ratio of both counts, so it carries their rounding.
 */
#include "standsim/units/bhesp.h"

#include "standsim/modules/powersupply.h"
#include "standsim/simstand.h"
#include "standsim/units/testsupply.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBHESP>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bhesp", &Create), true);

// M3's channel voltage byte: 2.56 x 55 / 255 volts per count.
constexpr double kVoltsPerCount = 2.56 * 55 / 255;
// The output period is counted in units of 100 us.
constexpr double kPeriodTicksPerSecond = 10000.0;

} // namespace

SimBHESP::SimBHESP(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
}

double SimBHESP::TestVolts() const
{
    const SimPowerSupply::Channel& channel = stand.PowerSupply().ChannelState(0);
    return channel.enabled ? channel.voltage / 100.0 : 0.0;
}

// The duty is a little-endian 16-bit fraction of 65535: bytes 0x00 0x80 give about 0.5. A shorter
// answer counts as no duty.
double SimBHESP::Duty() const
{
    const QByteArray duty = ReadObject(0x6411, 1);
    if (duty.size() < 2)
        return 0.0;
    return (static_cast<uint8_t>(duty[0]) | static_cast<uint8_t>(duty[1]) << 8) / 65535.0;
}

// Zero means no pulses, either unpowered or at 0 Hz. 100 Hz gives 100 counts, and 39 Hz or less is
// held at 255.
int SimBHESP::PeriodCount() const
{
    const QByteArray frequency = ReadObject(0x2401, 1);
    const int hertz = frequency.isEmpty() ? 0 : static_cast<uint8_t>(frequency[0]);
    if (!Powered() || hertz == 0)
        return 0;
    return std::min(255, static_cast<int>(std::lround(kPeriodTicksPerSecond / hertz)));
}

int SimBHESP::WidthCount() const
{
    // Taken from the capped period, so the duty ratio survives at low frequencies.
    return static_cast<int>(std::lround(PeriodCount() * Duty()));
}

bool SimBHESP::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3 && (channel == 0 || channel == 1)) {
        // The test supply's two channels carry the load together.
        const double ohms = testsupply::LoadOhms(stand);
        *value = ohms > 0.0 ? TestVolts() / ohms : 0.0;
        return true;
    }
    if (address == 5 && channel == 2) {
        // The mean voltage of the pulse output.
        const double volts = PeriodCount() != 0 ? TestVolts() * WidthCount() / PeriodCount() : 0.0;
        *value = std::min(255.0, std::round(volts / kVoltsPerCount));
        return true;
    }
    if (address == 5 && (channel == SimPwmPeriod || channel == SimPwmWidth)) {
        *value = channel == SimPwmPeriod ? PeriodCount() : WidthCount();
        return true;
    }
    return false;
}
