#include "standsim/units/bsomar.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBSOMAR>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bsomar", &Create), true);

// Where each input meets the stand: its contact lines (up to two) and its group's ground line.
struct Wiring {
    int lines[2];
    int ground;
};
// IN1A..IN8A (ground line 23), IN1B..IN6B (line 8), IN1C..IN6C (line 16); 0: no line.
constexpr Wiring kWiring[SimBSOMAR::kInputs] = {
    {{20, 0}, 23}, {{19, 0}, 23}, {{18, 0}, 23}, {{17, 0}, 23}, {{11, 0}, 23}, {{9, 10}, 23}, {{21, 0}, 23},
    {{22, 0}, 23}, {{15, 0}, 8},  {{13, 0}, 8},  {{12, 0}, 8},  {{7, 0}, 8},   {{0, 0}, 8},   {{5, 6}, 8},
    {{4, 0}, 16},  {{3, 0}, 16},  {{0, 0}, 16},  {{2, 0}, 16},  {{1, 0}, 16},  {{0, 0}, 16},
};
// The first input of the groups A, B and C, and their threshold objects and scales.
constexpr int kGroupStart[3] = {0, 8, 14};
constexpr int kGroupSize[3] = {8, 6, 6};
constexpr uint16_t kThresholdObject[3] = {0x2250, 0x2350, 0x2450};
constexpr double kScale[3] = {198.0, 146.0, 146.0};
// IN8A must be above this for the keys to work, in volts.
constexpr double kIn8aLevel = 9.0;

int GroupOf(int input)
{
    return input < 8 ? 0 : input < 14 ? 1 : 2;
}

// The M1 line mask bits (byte 1-8, bits) of the stand lines of current inputs 1-3.
struct MaskBits {
    int byte;
    uint8_t bits;
};
constexpr MaskBits kLoopLines[3] = {{8, 0x07}, {7, 0x01}, {7, 0x70}};

} // namespace

SimBSOMAR::SimBSOMAR(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
    // Read when the unit measures; read once here so that a number out of range refuses the scenario.
    LoopErrorMilliamps();
}

double SimBSOMAR::LoopErrorMilliamps() const
{
    return ScenarioReal(description, "loopErrorMa", -100.0, 100.0, 0.0);
}

bool SimBSOMAR::Dead(int input) const
{
    // "deadInputs": ["A5", "C1"]: inputs that always read 0.
    const int group = GroupOf(input);
    const QString name = QLatin1Char(char('A' + group)) + QString::number(input - kGroupStart[group] + 1);
    for (const QJsonValue& dead : description.value(QStringLiteral("deadInputs")).toArray()) {
        if (dead.toString() == name)
            return true;
    }
    return false;
}

void SimBSOMAR::Sample() const
{
    const double test = testsupply::TestVolts(stand);
    for (int i = 0; i < kInputs; ++i) {
        const Wiring& wiring = kWiring[i];
        bool fed = false;
        for (int line : wiring.lines) {
            if (line != 0 && testsupply::PlusContact(stand, line) && !testsupply::MinusContact(stand, line))
                fed = true;
        }
        fed = fed && testsupply::MinusContact(stand, wiring.ground) && !Dead(i);
        inputs[static_cast<size_t>(i)].Sample(testsupply::Count(fed ? test : 0.0, kScale[GroupOf(i)]));
    }
}

std::array<uint8_t, 3> SimBSOMAR::States() const
{
    Sample();
    std::array<uint8_t, 3> bytes{};
    for (int i = 0; i < kInputs; ++i) {
        const int group = GroupOf(i);
        if (inputs[static_cast<size_t>(i)].state)
            bytes[static_cast<size_t>(group)] |= static_cast<uint8_t>(1u << (i - kGroupStart[group]));
    }
    // The keys switch their supply line onto an input: K1 (line 10) onto IN4A, K3 and K4 (line 6) onto
    // IN4B and IN3B; K5 and K6 take their line (3, 1) off IN1C and IN4C. They follow their commands only
    // with the UVS present and IN8A high ("keysStuck": never).
    const bool in8a = testsupply::PlusContact(stand, 22) && testsupply::TestVolts(stand) > kIn8aLevel;
    const bool enabled = testsupply::UvsOn(stand) && in8a && !description.value(QStringLiteral("keysStuck")).toBool(false);
    auto on = [this, enabled](int key) { return enabled && (keyWord >> (key - 1) & 1u) != 0; };
    auto plus = [this](int line) { return testsupply::PlusContact(stand, line); };
    if (on(1) && plus(10))
        bytes[0] |= 1u << 3;
    if (on(3) && plus(6))
        bytes[1] |= 1u << 3;
    if (on(4) && plus(6))
        bytes[1] |= 1u << 2;
    if (!on(5) && plus(3))
        bytes[2] |= 1u << 0;
    if (!on(6) && plus(1))
        bytes[2] |= 1u << 3;
    return bytes;
}

double SimBSOMAR::LoopCurrent(int input) const
{
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    if (m1 == nullptr || input < 1 || input > 3)
        return 0.0;
    const MaskBits line = kLoopLines[input - 1];
    if ((m1->Current().lines[static_cast<size_t>(line.byte - 1)] & line.bits) != line.bits)
        return 0.0;
    // The DAC gives tenths of a milliampere; "loopErrorMa" shifts what the unit measures.
    return m1->Current().dac / 10.0 + LoopErrorMilliamps();
}

QByteArray SimBSOMAR::ReadObject(uint16_t index, uint8_t sub) const
{
    switch (index) {
    case 0x2800:
        if (sub >= 1 && sub <= 3) {
            const long count = std::lround(std::clamp(LoopCurrent(sub) * 65535.0 / 21.76, 0.0, 65535.0));
            QByteArray word;
            word.append(static_cast<char>(count & 0xFF));
            word.append(static_cast<char>(count >> 8 & 0xFF));
            return word;
        }
        break;
    case 0x2200:
    case 0x2300:
    case 0x2400:
        if (sub == 1)
            return QByteArray(1, static_cast<char>(States()[static_cast<size_t>((index - 0x2200) / 0x100)]));
        break;
    case 0x5006:
        if (sub == 0)
            return QByteArray(1, static_cast<char>(trigger));
        break;
    case 0x5009:
        if (sub == 1)
            return QByteArray(1, static_cast<char>((keyWord & 1u) != 0 ? 0x80 : 0x00));
        break;
    default:
        break;
    }
    return SimUnit::ReadObject(index, sub);
}

bool SimBSOMAR::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    if (value.isEmpty())
        return SimUnit::WriteObject(index, sub, value);
    for (int g = 0; g < 3; ++g) {
        if ((index == kThresholdObject[g] || index == kThresholdObject[g] + 1) && sub >= 1 && sub <= kGroupSize[g]) {
            testsupply::Input& input = inputs[static_cast<size_t>(kGroupStart[g] + sub - 1)];
            (index == kThresholdObject[g] ? input.high : input.low) = static_cast<uint8_t>(value[0]);
            return true;
        }
    }
    switch (index) {
    case 0x2250:
    case 0x2251:
    case 0x2350:
    case 0x2351:
    case 0x2450:
    case 0x2451:
        // A threshold of an input the unit lacks.
        return false;
    case 0x5004:
        trigger = static_cast<uint8_t>(value[0]);
        break;
    case 0x2101:
        break;
    case 0x2100:
        keyWord = 0;
        for (int i = 0; i < std::min(4, value.size()); ++i)
            keyWord |= static_cast<uint32_t>(static_cast<uint8_t>(value[i])) << (8 * i);
        break;
    default:
        return SimUnit::WriteObject(index, sub, value);
    }
    Sample();
    return true;
}

bool SimBSOMAR::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3)
        return testsupply::SupplyChannelCurrent(stand, *this, channel, nullptr, 0, value);
    if (address == 5 && (channel == 0 || channel == 1)) {
        *value = channel == 0 ? testsupply::M3Byte(testsupply::TestVolts(stand)) : 0.0;
        return true;
    }
    if (address == 4 && channel == 2) {
        // The current loops' +24 V line.
        *value = 24.0;
        return true;
    }
    return false;
}
