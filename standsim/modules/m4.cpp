/*
 * Holds two relay words, a fan flag and eight ADC bytes, which commands set or read. Reset takes
 * the ADC bytes from the scenario and SetState can replace one at a time, while the words and the
 * fan follow commands alone. An ADC request starts from the stored byte and lets a powered active
 * unit overwrite it, so State shows the stored byte and not necessarily the answer given.
 */
#include "standsim/modules/m4.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

SimM4::SimM4(SimStand& stand)
    : SimModule(stand, 6)
{
}

void SimM4::Reset()
{
    words = {};
    fanOn = false;
    adc = {};
    // "modules": {"6": {"adc": [ADC byte per channel]}}
    const QJsonObject own = stand.Scenario().value(QStringLiteral("modules")).toObject().value(QStringLiteral("6")).toObject();
    const std::vector<uint8_t> values = ScenarioIntegers<uint8_t>(own, "adc", 0, 255);
    // Channels the list does not reach stay at the 0 set above; surplus entries are dropped.
    std::copy_n(values.begin(), std::min(values.size(), adc.size()), adc.begin());
}

bool SimM4::Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    auto param = [params, count](uint16_t i) -> uint8_t { return i < count ? params[i] : 0; };

    switch (code) {
    case 0x10: {
        const uint8_t channel = param(0);
        // Held as a double so that the unit can give a fraction. A channel above 7 starts from 0
        // and is still offered to the unit.
        double value = channel < kAdcChannels ? adc[channel] : 0;
        const SimUnit* unit = stand.ActiveUnit();
        if (unit != nullptr && unit->Powered())
            unit->StandInput(6, channel, &value);
        // Clamped before rounding to fit the one answer byte: 99.6 gives 100, 400 gives 255.
        answer = {static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)))};
        return true;
    }
    case 0x11:
        fanOn = param(0) != 0;
        return true;
    case 0x13: {
        // [line, 2, word high, word low]
        const uint8_t line = param(0);
        // The line check protects the index into words, and the count check the direct reads of
        // params. The bytes 1, 2, 0x01, 0x80 set words[1] to 0x0180.
        if (line > 1 || param(1) != 2 || count < 4)
            return false;
        words[line] = static_cast<uint16_t>(params[2] << 8 | params[3]);
        return true;
    }
    default:
        return false;
    }
}

bool SimM4::State(const std::string& name, std::vector<uint8_t>& value) const
{
    // Both accepted names end in the digit used as index, so it can only be 0 or 1.
    if (name == "word.0" || name == "word.1") {
        const uint16_t word = words[static_cast<size_t>(name[5] - '0')];
        value = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)};
    } else if (name == "fan") {
        value = {fanOn};
    } else if (name.size() == 5 && name.compare(0, 4, "adc.") == 0 && name[4] >= '0' && name[4] < '0' + kAdcChannels) {
        value = {adc[static_cast<size_t>(name[4] - '0')]};
    } else {
        return false;
    }
    return true;
}

bool SimM4::SetState(const std::string& name, const std::vector<uint8_t>& value)
{
    if (name.size() == 5 && name.compare(0, 4, "adc.") == 0 && name[4] >= '0' && name[4] < '0' + kAdcChannels
        && value.size() == 1) {
        adc[static_cast<size_t>(name[4] - '0')] = value[0];
        return true;
    }
    return false;
}
