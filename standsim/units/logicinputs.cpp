/*
 * Models inputs whose levels come from the stand's contacts and whose states come from two
 * thresholds. A read recomputes each input's voltage, turns it into a count, runs it through that
 * input's hysteresis and packs the states into the family's objects. The hysteresis memory lives
 * in a mutable array, so even a const read can change the state that later reads start from.
 */
#include "standsim/units/logicinputs.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>

#include <algorithm>

namespace {

bool Has(const std::vector<int>& list, int n)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

} // namespace

SimLogicInputs::SimLogicInputs(SimStand& stand, const QJsonObject& description, const Family& family,
                               std::vector<int> wiring)
    : SimUnit(stand, description)
    , family(family)
    , wiring(std::move(wiring))
    // Input numbers, from 1.
    , deadInputs(ScenarioIntegers<int>(description, "deadInputs", 1, 255))
    , noHysteresis(ScenarioIntegers<int>(description, "noHysteresis", 1, 255))
{
    // The count is clamped first and the wiring is then resized to it, so input numbers from 1 to
    // that count index both arrays in range. Inputs the wiring list leaves out get 0, meaning
    // unwired.
    this->family.inputs = std::clamp(family.inputs, 0, kMaxInputs);
    this->wiring.resize(static_cast<size_t>(this->family.inputs), 0);
}

double SimLogicInputs::InputVolts(int n) const
{
    // An input sees the test voltage only with its plus contact closed and its minus contact open;
    // with both closed it reads 0.
    const int line = wiring[static_cast<size_t>(n - 1)];
    if (line == 0 || !testsupply::PlusContact(stand, line) || testsupply::MinusContact(stand, line))
        return 0.0;
    return testsupply::TestVolts(stand);
}

void SimLogicInputs::Sample() const
{
    for (int n = 1; n <= family.inputs; ++n) {
        testsupply::Input& input = inputs[static_cast<size_t>(n - 1)];
        // Redone on every sample, so it replaces any low threshold the stand wrote: high 43 gives
        // low 42. A high of 0 keeps low at 0 instead of wrapping to 255.
        if (Has(noHysteresis, n))
            input.low = static_cast<uint8_t>(input.high > 0 ? input.high - 1 : 0);
        input.Sample(testsupply::Count(InputVolts(n), family.scale));
        // Cleared after sampling, so a dead input also starts its next sample from the off state.
        if (Has(deadInputs, n))
            input.state = false;
    }
}

uint32_t SimLogicInputs::LogicWord() const
{
    Sample();
    uint32_t word = 0;
    for (int n = 1; n <= family.inputs; ++n)
        word |= static_cast<uint32_t>(inputs[static_cast<size_t>(n - 1)].state) << (n - 1);
    return word;
}

QByteArray SimLogicInputs::ReadObject(uint16_t index, uint8_t sub) const
{
    const bool input = sub >= 1 && sub <= family.inputs;
    const auto byte = [](uint32_t value) { return QByteArray(1, static_cast<char>(value & 0xFF)); };
    switch (index) {
    case 0x2101:
    case 0x2102:
        if (!input)
            return {};
        return byte(index == 0x2101 ? inputs[sub - 1u].high : inputs[sub - 1u].low);
    case 0x2200:
        if (!input)
            return {};
        Sample();
        return byte(testsupply::Count(InputVolts(sub), family.scale));
    case 0x6000:
        if (family.packing == Packing::TwoBytes6000 && (sub == 1 || sub == 2))
            return byte(LogicWord() >> (8 * (sub - 1)));
        // The shift binds before the mask. With inputs 1 and 8 on, the word is 0x81 and both
        // subindexes read 0x01.
        if (family.packing == Packing::SevenBits6000 && (sub == 1 || sub == 2))
            return byte(LogicWord() >> (7 * (sub - 1)) & 0x7F);
        return {};
    case 0x6100:
        if (family.packing != Packing::Word6100 || sub != 1)
            return {};
        {
            const uint32_t word = LogicWord();
            QByteArray bytes;
            bytes.append(static_cast<char>(word & 0xFF));
            bytes.append(static_cast<char>(word >> 8 & 0xFF));
            return bytes;
        }
    default:
        return SimUnit::ReadObject(index, sub);
    }
}

bool SimLogicInputs::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    // Only the first byte counts. Sampling at once lets the new threshold act on the state before
    // the next read.
    if ((index == 0x2101 || index == 0x2102) && sub >= 1 && sub <= family.inputs && !value.isEmpty()) {
        testsupply::Input& input = inputs[sub - 1u];
        (index == 0x2101 ? input.high : input.low) = static_cast<uint8_t>(value[0]);
        Sample();
        return true;
    }
    // Acknowledged without being stored, so a later read of 0x6200 does not show the written
    // value.
    if (index == 0x6200 && family.packing == Packing::Word6100 && (sub == 1 || sub == 2))
        return true;
    return SimUnit::WriteObject(index, sub, value);
}

bool SimLogicInputs::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3) {
        std::array<double, kMaxInputs> volts{};
        for (int n = 1; n <= family.inputs; ++n)
            volts[static_cast<size_t>(n - 1)] = InputVolts(n);
        return testsupply::SupplyChannelCurrent(stand, *this, channel, volts.data(), family.inputs, value);
    }
    if (address == 5 && (channel == 0 || channel == 1)) {
        // The stand measures the test supply between its plus (channel 0) and minus (channel 1) rails.
        *value = channel == 0 ? testsupply::M3Byte(testsupply::TestVolts(stand)) : 0.0;
        return true;
    }
    return false;
}
