/*
 * Derives a supply unit's output from the stand's settings each time it is asked, keeping no state
 * between calls. The supply channels and the load relays give the input voltage; the input window,
 * M1's short and the load resistance then decide the output, which is handed to the stand as an
 * ADC reading.
 */
#include "standsim/units/outputsupply.h"

#include "standsim/modules/m1.h"
#include "standsim/modules/m4.h"
#include "standsim/modules/powersupply.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/testsupply.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// M1's supply connection of the BKORD wiring.
constexpr uint8_t kSupplyPathConnection = 2;
// M4's load relay word that puts the three channels in series (load code 10).
constexpr uint16_t kSeriesLoadWord = 0xD200;

} // namespace

SimOutputSupply::SimOutputSupply(SimStand& stand, const QJsonObject& description, double minInput, double maxInput,
                                 double ratedOhms)
    : SimUnit(stand, description)
    , minInput(minInput)
    , maxInput(maxInput)
    , noLoadVolts(ScenarioReal(description, "outputVolts", 0.0, 1000.0, 48.2))
    , loadedVolts(ScenarioReal(description, "loadedVolts", 0.0, 1000.0, 47.6))
    , ratedOhms(ScenarioReal(description, "ratedLoadOhms", 0.0, 1.0e6, ratedOhms))
{
    // Replaces the family's limits only when the scenario gives exactly two values, lowest first.
    const std::vector<double> range = ScenarioReals(description, "inputRange", 0.0, 1000.0);
    if (range.size() == 2) {
        this->minInput = range[0];
        this->maxInput = range[1];
    }
}

bool SimOutputSupply::OnSupplyPath() const
{
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    return m1 != nullptr && m1->Current().connection == kSupplyPathConnection;
}

double SimOutputSupply::InputVolts() const
{
    if (!OnSupplyPath())
        return 0.0;
    const auto* m4 = static_cast<const SimM4*>(stand.Module(6));
    const bool series = m4 != nullptr && m4->Word(0) == kSeriesLoadWord;
    double sum = 0.0;
    double highest = 0.0;
    // Channel voltages are held in hundredths of a volt. Three enabled channels at 2400 give 72 V
    // in series and 24 V in parallel, where the highest one counts.
    for (int channel = 0; channel < 3; ++channel) {
        const SimPowerSupply::Channel& state = stand.PowerSupply().ChannelState(channel);
        if (!state.enabled)
            continue;
        sum += state.voltage / 100.0;
        highest = std::max(highest, state.voltage / 100.0);
    }
    return series ? sum : highest;
}

double SimOutputSupply::OutputVolts() const
{
    const double in = InputVolts();
    // Both limits belong to the working range; outside it the output is off.
    if (in < minInput || in > maxInput)
        return 0.0;
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    if (m1 != nullptr && m1->Current().short48)
        return 0.0;
    const double ohms = testsupply::LoadOhms(stand);
    // Zero or negative ohms stand for no load, which also keeps the division below defined.
    if (ohms <= 0.0)
        return noLoadVolts;
    // With 48.2 V unloaded and 47.6 V at the rated load, half the rated ohms double the 0.6 V sag
    // and give 47.0 V. The floor at 0 keeps a very heavy load from producing a negative voltage.
    return std::max(0.0, noLoadVolts - (noLoadVolts - loadedVolts) * ratedOhms / ohms);
}

bool SimOutputSupply::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 4 && channel == 5) {
        *value = OutputVolts();
        return true;
    }
    return false;
}
