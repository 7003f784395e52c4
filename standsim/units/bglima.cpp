/*
 * Derives the unit's outputs and supply current from the stand's present settings, keeping only
 * the two no-load voltages from the scenario. The summed supply voltage decides whether the
 * outputs run, and the 48 V output then depends on the short and the load. The stand's measuring
 * request combines these into amperes, volts or a module byte.
 */
#include "standsim/units/bglima.h"

#include "standsim/modules/m1.h"
#include "standsim/modules/powersupply.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/testsupply.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBGLIMA>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bglima", &Create), true);

} // namespace

SimBGLIMA::SimBGLIMA(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , nominal48(ScenarioReal(description, "out48", 0.0, 1000.0, 48.0))
    , nominal24(ScenarioReal(description, "out24", 0.0, 1000.0, 24.0))
{
}

// Settings are in hundredths of a volt and disabled channels add nothing: three enabled channels
// at 6000 give 180 V.
double SimBGLIMA::InputVolts() const
{
    double volts = 0.0;
    for (int channel = 0; channel < 3; ++channel) {
        const SimPowerSupply::Channel& state = stand.PowerSupply().ChannelState(channel);
        if (state.enabled)
            volts += state.voltage / 100.0;
    }
    return volts;
}

double SimBGLIMA::Output48() const
{
    if (InputVolts() < kMinInputVolts)
        return 0.0;
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    if (m1 != nullptr && m1->Current().short48)
        return 0.0;
    const double load = testsupply::LoadOhms(stand);
    // The load and the output's own resistance form a divider: 9.5 ohms gives 48 * 9.5 / 10 = 45.6
    // V. A load of zero or less counts as no load.
    return load > 0.0 ? nominal48 * load / (load + kOutputOhms) : nominal48;
}

double SimBGLIMA::Output24() const
{
    return InputVolts() < kMinInputVolts ? 0.0 : nominal24;
}

bool SimBGLIMA::StandInput(uint8_t address, int channel, double* value) const
{
    switch (address) {
    case 3: {
        // The three channels are in series: each carries the unit's draw and its 48 V load's.
        if (channel < 0 || channel > 2 || !stand.PowerSupply().ChannelState(channel).enabled)
            return false;
        const double input = InputVolts();
        const double load = testsupply::LoadOhms(stand);
        const double out = Output48();
        // Power is summed first because the load sits at the output voltage, not the input's: 45.6
        // V into 9.5 ohms is 218.88 W, which adds about 2.19 A at 100 V input.
        const double watts = SupplyCurrent(input) * input + (load > 0.0 ? out * out / load : 0.0);
        *value = input >= kMinInputVolts ? watts / input : 0.0;
        return true;
    }
    case 4:
        if (channel != 5)
            return false;
        *value = Output48();
        return true;
    case 5:
        if (channel != 0 && channel != 1)
            return false;
        *value = channel == 0 ? testsupply::M3Byte(Output24()) : 0.0;
        return true;
    default:
        return false;
    }
}
