/*
 * Turns the contact frame of the stand's module 5, the test supply and the bytes written by the
 * stand into what the unit reports. Contacts and supply give the input voltages, which the relay
 * and key bytes can pass between inputs, and sampling turns them into logic states. Those states
 * outlive a call, so they are refreshed before the state object is read and after a write accepted
 * here, while the levels the stand measures are worked out at the moment of asking.
 */
#include "standsim/units/bfelk.h"

#include "standsim/modules/m3.h"
#include "standsim/modules/powersupply.h"
#include "standsim/simstand.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBFELK>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bfelk", &Create), true);

// Switch mask bits of the terminals that are not logic inputs.
constexpr int kAnalogIn1Plus = 18; // W19
constexpr int kAnalogIn2Plus = 19; // W22
// Mask bits 16 to 23 come from frame byte 3, so these two are its bits 5 and 6.
constexpr int kAnalogOut1ToStand = 21;
constexpr int kAnalogOut2ToStand = 22;

} // namespace

SimBFELK::SimBFELK(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
}

// Packs frame bytes 2 to 5 with byte 5 lowest, so inputs 1 to 4 lie in byte 5 and inputs 5 to 8 in
// byte 4. With no module 5 the mask is 0, which reads as all switches open.
uint32_t SimBFELK::SwitchMask() const
{
    // The cast has no run-time check: slot 5 must hold a SimM3 or be empty.
    const auto* m3 = static_cast<const SimM3*>(stand.Module(5));
    if (m3 == nullptr)
        return 0;
    const std::array<uint8_t, 6>& frame = m3->Contacts();
    return static_cast<uint32_t>(frame[2]) << 24 | static_cast<uint32_t>(frame[3]) << 16
         | static_cast<uint32_t>(frame[4]) << 8 | frame[5];
}

std::array<double, SimBFELK::kInputs> SimBFELK::InputVolts() const
{
    const double test = testsupply::TestVolts(stand);
    std::array<double, kInputs> fed{};
    for (int k = 0; k < kInputs; ++k) {
        // An input is fed only with plus closed and minus open; both closed gives 0 V, the same as
        // neither.
        if (Switch(2 * k) && !Switch(2 * k + 1))
            fed[static_cast<size_t>(k)] = test;
    }
    // With relay 1 on, key Kk passes input 2k-1 on to input 2k (W1 to W2, W5 to W6, W9 to W10, W15 to W16).
    std::array<double, kInputs> volts = fed;
    if (relays[0] != 0) {
        for (int key = 0; key < 4; ++key) {
            const size_t to = static_cast<size_t>(2 * key + 1);
            // The higher of the input's own and the passed voltage wins. For example, relay 1 on
            // with keyByte 0x02 passes input 3 to input 4, unless switch 7, the minus of input 4,
            // is closed.
            if ((keyByte >> key & 1) != 0 && !Switch(2 * static_cast<int>(to) + 1))
                volts[to] = std::max(volts[to], fed[to - 1]);
        }
    }
    return volts;
}

// Linear in the written byte: 51 gives 51 * 73 / 255 = 14.6 V.
double SimBFELK::AnalogOutputVolts(int output) const
{
    return analogOutputs[static_cast<size_t>(output)] * kAnalogScale / 255.0;
}

// Const because reads call it too; the input states it advances are mutable for that reason.
void SimBFELK::Sample() const
{
    const std::array<double, kInputs> volts = InputVolts();
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i].Sample(testsupply::Count(volts[i], testsupply::kInputScale));
}

QByteArray SimBFELK::ReadObject(uint16_t index, uint8_t sub) const
{
    const bool input = sub >= 1 && sub <= kInputs;
    switch (index) {
    case 0x2101:
    case 0x2102:
        if (!input)
            return {};
        return QByteArray(1, static_cast<char>(index == 0x2101 ? inputs[sub - 1u].high : inputs[sub - 1u].low));
    case 0x6000: {
        if (sub != 1)
            return {};
        // Contacts or supply may have changed since the last write, so the states are brought up
        // to date first.
        Sample();
        uint8_t bits = 0;
        // Input 1 is the lowest bit: inputs 1 and 3 on give 0x05.
        for (int bit = 0; bit < kInputs; ++bit)
            bits |= static_cast<uint8_t>(inputs[static_cast<size_t>(bit)].state) << bit;
        return QByteArray(1, static_cast<char>(bits));
    }
    case 0x6401: {
        // Inputs 1 and 2 read W19 and W22 from the test supply, 3 and 4 the unit's own analog outputs.
        const double test = testsupply::TestVolts(stand);
        switch (sub) {
        case 1: return QByteArray(1, static_cast<char>(Switch(kAnalogIn1Plus) ? testsupply::Count(test, kAnalogScale) : 0));
        case 2: return QByteArray(1, static_cast<char>(Switch(kAnalogIn2Plus) ? testsupply::Count(test, kAnalogScale) : 0));
        // The written byte is already a count on the analog scale, so it is returned without
        // conversion.
        case 3: return QByteArray(1, static_cast<char>(analogOutputs[0]));
        case 4: return QByteArray(1, static_cast<char>(analogOutputs[1]));
        default: return {};
        }
    }
    case 0x6411:
        return sub == 1 || sub == 2 ? QByteArray(1, static_cast<char>(analogOutputs[sub - 1u])) : QByteArray();
    case 0x6200:
        if (sub == 1 || sub == 2)
            return QByteArray(1, static_cast<char>(relays[sub - 1u]));
        return sub == 3 ? QByteArray(1, static_cast<char>(keyByte)) : QByteArray();
    default:
        return SimUnit::ReadObject(index, sub);
    }
}

bool SimBFELK::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    // Keeps value[0] below from being read on an empty array.
    if (value.isEmpty())
        return SimUnit::WriteObject(index, sub, value);
    const uint8_t byte = static_cast<uint8_t>(value[0]);
    switch (index) {
    case 0x2101:
    case 0x2102:
        if (sub < 1 || sub > kInputs)
            return false;
        (index == 0x2101 ? inputs[sub - 1u].high : inputs[sub - 1u].low) = byte;
        break;
    case 0x6411:
        if (sub != 1 && sub != 2)
            return false;
        analogOutputs[sub - 1u] = byte;
        break;
    case 0x6200:
        if (sub == 1 || sub == 2)
            relays[sub - 1u] = byte & 1;
        else if (sub == 3)
            keyByte = byte & 0x0F;
        else
            return false;
        break;
    default:
        return SimUnit::WriteObject(index, sub, value);
    }
    // New thresholds, relays or keys take effect at once; a refused sub-index has returned before
    // this and changes nothing.
    Sample();
    return true;
}

bool SimBFELK::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3) {
        const auto inputs = InputVolts();
        return testsupply::SupplyChannelCurrent(stand, *this, channel, inputs.data(), kInputs, value);
    }
    if (address == 5 && (channel == 0 || channel == 1)) {
        // The stand's measuring input sees an analog output routed to it, else the test supply.
        double volts = testsupply::TestVolts(stand);
        // With both outputs routed, output 1 takes precedence.
        if (Switch(kAnalogOut1ToStand))
            volts = AnalogOutputVolts(0);
        else if (Switch(kAnalogOut2ToStand))
            volts = AnalogOutputVolts(1);
        *value = channel == 0 ? testsupply::M3Byte(volts) : 0.0;
        return true;
    }
    return false;
}
