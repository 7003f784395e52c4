/*
 * Simulates the TIVEN unit by deriving its readings from the stand's state when an object is read.
 * WriteObject stores thresholds, analog outputs and the fuel sensor mode, OnPulses keeps the last
 * frequency and the pulse counters, and ReadObject combines these with M1, M3 and the test supply.
 * The discrete inputs have hysteresis and so depend on history: Sample runs after each stand
 * command as well as before they are read. Scenario faults are added where a value is computed, so
 * the stored state stays free of them.
 */
#include "standsim/units/tiven.h"

#include "standsim/modules/m1.h"
#include "standsim/modules/m3.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/fuelsensor.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The scenario's measurement faults, each within what the unit's readings can take.
struct FaultKey {
    const char* key;
    double min;
    double max;
};
// Fault finds a key's range here; a key that is not listed yields 0, which means no error.
constexpr FaultKey kFaultKeys[] = {
    {"loopErrorMa", -100.0, 100.0},       {"dpsFrequencyError", -1.0, 1.0}, {"analogErrorV", -100.0, 100.0},
    {"sinErrorHz", -10000.0, 10000.0},    {"ldatErrorV", -100.0, 100.0},
};

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimTIVEN>(stand, description);
}

// The comma expression runs the registration during static initialization; the bool exists only to
// carry it.
const bool registered = (RegisterSimUnitFamily("tiven", &Create), true);

// The stand line entry (line - 1) that reaches each input position of the groups A, B, C and D
// (-1: no input there), and the entry of the group's common line.
const std::vector<int> kLineEntries[SimTIVEN::kGroups] = {
    {17, 4, 12, 15, 21, 9, 1, -1, 18, 6, 11, 13, 22, 7, 2, 19, 16, 5, 10, 14, -1, 8, 3, -1},
    {17, 16, 15, 3, 0, 21, 19, 18},
    {13, 12, -1, 8, 9, -1},
    {0, 3, 6, 9, 12, 15, 1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17},
};
const int kCommonEntries[SimTIVEN::kGroups] = {0, 20, 22, 18};

// The M1 line mask bits (byte 1-8, bits) of the stand lines the current loop inputs 1-4 use.
struct MaskBits {
    int byte;
    uint8_t bits;
};
// Inputs 3 and 4 share the same mask bits, so switching their line feeds both.
constexpr MaskBits kLoopLines[4] = {{8, 0x07}, {7, 0x01}, {7, 0x70}, {7, 0x70}};

// The level above which an ALSN input reads 1, in volts.
constexpr double kAlsnLevel = 16.0;

// Low byte first: 1000 (0x03E8) becomes E8 03. Higher bits are cut off, so callers limit the value
// where that matters.
QByteArray Word(int value)
{
    QByteArray word;
    word.append(static_cast<char>(value & 0xFF));
    word.append(static_cast<char>(value >> 8 & 0xFF));
    return word;
}

} // namespace

// Each row holds the letter, the number of positions, the object of the high thresholds (the low
// ones are at the next index) and the volts that count 255 stands for. The number of positions
// must equal the length of the group's row in kLineEntries, because Sample uses it to index both.
const SimTIVEN::Group SimTIVEN::kGroupTable[kGroups] = {
    {'A', 24, 0x2250, 198.0},
    {'B', 8, 0x2350, 146.0},
    {'C', 6, 0x2450, 146.0},
    {'D', 18, 0x2550, 198.0},
};

SimTIVEN::SimTIVEN(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
    // Must come before any sampling or object access, as those index the vectors without checking
    // their size.
    for (int g = 0; g < kGroups; ++g)
        inputs[static_cast<size_t>(g)].resize(static_cast<size_t>(kGroupTable[g].positions));
    // The faults are read when they act; reading each once here refuses a scenario whose number
    // does not fit while it is being loaded.
    for (const FaultKey& fault : kFaultKeys)
        Fault(fault.key);
    LostPulses();
    FuelSupplyVolts();
}

const SimM1* SimTIVEN::M1() const
{
    // The cast is unchecked: module 4 has to be a SimM1. The result may be null, which callers
    // test for.
    return static_cast<const SimM1*>(stand.Module(4));
}

double SimTIVEN::Fault(const char* key) const
{
    for (const FaultKey& fault : kFaultKeys) {
        if (std::strcmp(fault.key, key) == 0)
            return ScenarioReal(description, key, fault.min, fault.max, 0.0);
    }
    return 0.0;
}

int SimTIVEN::LostPulses() const
{
    // "dpsLostPulses": pulses each channel misses of every burst.
    return ScenarioInteger<int>(description, "dpsLostPulses", 0, 0xFFFF, 0);
}

double SimTIVEN::FuelSupplyVolts() const
{
    // The fuel sensor's 9 V supply, as M1's ADC reads it.
    return ScenarioReal(description, "fuelSupplyV", 0.0, 255.99, 9.1);
}

bool SimTIVEN::Dead(char group, int position) const
{
    // "deadInputs": ["A5", "D1"]: inputs that always read 0.
    const QString name = QLatin1Char(group) + QString::number(position);
    for (const QJsonValue& dead : description.value(QStringLiteral("deadInputs")).toArray()) {
        if (dead.toString() == name)
            return true;
    }
    return false;
}

double SimTIVEN::LoopCurrent(int input) const
{
    const SimM1* m1 = M1();
    if (m1 == nullptr || input < 1 || input > 4)
        return 0.0;
    const MaskBits line = kLoopLines[input - 1];
    // All bits of the mask must be set, but other lines may be on as well. A DAC value of 120 then
    // gives 12.0 mA before the fault.
    if ((m1->Current().lines[static_cast<size_t>(line.byte - 1)] & line.bits) != line.bits)
        return 0.0;
    // The DAC gives tenths of a milliampere; "loopErrorMa" shifts what the unit measures.
    return m1->Current().dac / 10.0 + Fault("loopErrorMa");
}

// Const because ReadObject is const and has to sample first; that is why inputs is mutable.
void SimTIVEN::Sample() const
{
    const double test = testsupply::TestVolts(stand);
    for (int g = 0; g < kGroups; ++g) {
        const bool common = testsupply::MinusContact(stand, kCommonEntries[g] + 1);
        for (int p = 0; p < kGroupTable[g].positions; ++p) {
            const int entry = kLineEntries[g][static_cast<size_t>(p)];
            // A position without a line is never sampled and keeps its initial 0.
            if (entry < 0)
                continue;
            // An input gets the test voltage only if the group's common line is at minus and its
            // own line at plus but not also at minus. Otherwise it is sampled at 0 V rather than
            // skipped, so that it can drop back to 0.
            const bool fed = common && testsupply::PlusContact(stand, entry + 1)
                             && !testsupply::MinusContact(stand, entry + 1) && !Dead(kGroupTable[g].letter, p + 1);
            // The scale decides the outcome: with default thresholds, 30 V is count 52 in group B
            // and reads 1, but count 39 in group A, which lies between the thresholds and keeps
            // the old state.
            inputs[static_cast<size_t>(g)][static_cast<size_t>(p)].Sample(
                testsupply::Count(fed ? test : 0.0, kGroupTable[g].scale));
        }
    }
}

bool SimTIVEN::FuelSensorOnline() const
{
    // The unit polls its sensor in the protocol it was set to; the stand's slave must answer it.
    if (description.value(QStringLiteral("fuelOffline")).toBool(false))
        return false;
    const SimM1* m1 = M1();
    if (m1 == nullptr)
        return false;
    // The lengths are given explicitly because the longer request contains zero bytes, at which a
    // plain string would end.
    const QByteArray request = fuel2400 ? fuelsensor::Closed(QByteArray("\x01\x01\x00\x00", 4)) : fuelsensor::Closed(QByteArray("\x01\x01", 2));
    QByteArray answer;
    if (!m1->Rs485Poll(request, &answer) || answer.size() < 2)
        return false;
    // Checks the answer's ending by closing its body again and comparing; the last two bytes are
    // taken as what Closed adds.
    return fuelsensor::Closed(answer.left(answer.size() - 2)) == answer;
}

// A sub-index that a case does not handle breaks out of the switch and goes to the base class's
// dictionary.
QByteArray SimTIVEN::ReadObject(uint16_t index, uint8_t sub) const
{
    const SimM1* m1 = M1();
    switch (index) {
    case 0x2800:
        // Full scale is 21.8 mA, so 12 mA reads 36074. The clamp also catches a negative current
        // caused by the fault.
        if (sub >= 1 && sub <= 4)
            return Word(static_cast<int>(std::lround(std::clamp(LoopCurrent(sub) * 65535.0 / 21.8, 0.0, 65535.0))));
        break;
    case 0x2801: {
        // Frequencies in counts of 1500 Hz per 32768 (sub-indices 2 and 7), pulse counters (1 and 6).
        const double error = 1.0 + Fault("dpsFrequencyError");
        // The sign is dropped: 750 and -750 both read 16384. The limit matters at 1500 Hz, which
        // would give 32768.
        const int frequency = static_cast<int>(
            std::min(32767L, std::lround(std::abs(dpsFrequency) * error * 32768.0 / 1500.0)));
        if (sub == 2 || sub == 7)
            return Word(frequency);
        if (sub == 1 || sub == 6)
            return Word(dpsCounts[sub == 1 ? 0 : 1]);
        break;
    }
    case 0x2601:
    case 0x2701:
        // The analog inputs read the unit's own outputs back through the stand socket.
        if (sub >= 1 && sub <= 3) {
            const int out = index == 0x2601 ? 0 : 1;
            const double scale = index == 0x2601 ? 49.7 : 29.56;
            // The output byte becomes volts and then a count again: 100 written to 0x2600 is 19.49
            // V and reads back as 100 without a fault. All three sub-indices read the same output.
            const double volts = analogOut[out] * (out == 0 ? 497.0 : 295.0) / 2550.0 + Fault("analogErrorV");
            return QByteArray(1, static_cast<char>(testsupply::Count(volts, scale)));
        }
        break;
    case 0x2200:
    case 0x2500:
        if (sub >= 1 && sub <= 3) {
            Sample();
            const bool groupA = index == 0x2200;
            const auto& group = inputs[groupA ? 0 : 3];
            // Group A is split into three bytes of eight inputs, group D into three of six, lowest
            // position in bit 0. Sub-index 2 of group D thus holds D7 to D12.
            const int width = groupA ? 8 : 6;
            uint8_t bits = 0;
            for (int bit = 0; bit < width; ++bit)
                bits |= static_cast<uint8_t>(group[static_cast<size_t>(width * (sub - 1) + bit)].state) << bit;
            return QByteArray(1, static_cast<char>(bits));
        }
        break;
    case 0x2300:
    case 0x2400:
        if (sub == 1) {
            Sample();
            const auto& group = inputs[index == 0x2300 ? 1 : 2];
            // Groups B and C have at most eight positions, so one byte holds either.
            uint8_t bits = 0;
            for (size_t bit = 0; bit < group.size(); ++bit)
                bits |= static_cast<uint8_t>(group[bit].state) << bit;
            return QByteArray(1, static_cast<char>(bits));
        }
        break;
    case 0x2103: {
        if (sub != 0)
            break;
        // ALSN: the inputs whose plus pattern bit is set, against the common minus (bit 5).
        const auto* m3 = static_cast<const SimM3*>(stand.Module(5));
        const uint16_t word = m3 != nullptr ? m3->TestWord() : 0;
        // The low byte carries the plus pattern, the high byte the minus. A test word of 0x2003
        // above 16 V reads 0x03; without bit 0x2000 the result is 0.
        const uint8_t plus = word & 0x3F;
        const bool common = (word >> 8 & 0x20) != 0;
        const bool live = common && testsupply::TestVolts(stand) > kAlsnLevel
                          && !description.value(QStringLiteral("alsnDead")).toBool(false);
        return QByteArray(1, static_cast<char>(live ? plus & 0x1F : 0));
    }
    case 0x2102:
        if (sub == 0 && m1 != nullptr) {
            const bool on = m1->Current().sineFrequency != 0;
            const double hertz = on ? m1->Current().sineAmplitude + Fault("sinErrorHz") : 0.0;
            // Sent in tenths of a hertz. The error applies only while the sine is on, and cannot
            // push the reading below 0.
            return Word(static_cast<int>(std::lround(std::max(hertz, 0.0) * 10.0)));
        }
        break;
    case 0x2900:
        if (sub == 0 && m1 != nullptr) {
            const SimM1::Settings& m = m1->Current();
            const double error = Fault("ldatErrorV");
            // 1000 is the reading with neither source on. The 5 V mode takes precedence: a value
            // of 500 gives 0.5 * 65000 + 1000 = 33500. Otherwise a sineFrequency of 51 gives 20.0
            // * 10 = 200.
            int code = 1000;
            if (m.sine5VMode != 0)
                code = static_cast<int>(std::lround(1000.0 + (m.sine5VValue / 1000.0 + error) * 65000.0));
            else if (m.sineFrequency != 0)
                code = static_cast<int>(std::lround((m.sineFrequency * 100.0 / 255.0 + error) * 10.0));
            return Word(std::clamp(code, 0, 65535));
        }
        break;
    case 0x2105:
    case 0x2106:
        // The sensor is polled anew at each read, so the bit follows the stand's slave and the
        // mode last written to 0x4010.
        if (sub == 4)
            return QByteArray(1, static_cast<char>(FuelSensorOnline() ? 0x80 : 0x00));
        break;
    default:
        break;
    }
    return SimUnit::ReadObject(index, sub);
}

bool SimTIVEN::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    // The code below reads value[0], so an empty value must leave here.
    if (value.isEmpty())
        return SimUnit::WriteObject(index, sub, value);
    for (int g = 0; g < kGroups; ++g) {
        const Group& group = kGroupTable[g];
        // Writing sub-index 5 of 0x2250 sets the high threshold of A5, and of 0x2251 the low one.
        // The input's state changes only at the next sample.
        if ((index == group.highObject || index == group.highObject + 1) && sub >= 1 && sub <= group.positions) {
            testsupply::Input& input = inputs[static_cast<size_t>(g)][sub - 1u];
            (index == group.highObject ? input.high : input.low) = static_cast<uint8_t>(value[0]);
            return true;
        }
    }
    switch (index) {
    case 0x2600:
    case 0x2700:
        if (sub != 1)
            return false;
        analogOut[index == 0x2600 ? 0 : 1] = static_cast<uint8_t>(value[0]);
        return true;
    case 0x4010:
        // "refusesFuelMode": a unit that keeps its sensor at 9600 baud.
        if (description.value(QStringLiteral("refusesFuelMode")).toBool(false))
            return false;
        // Any byte other than 0x55 returns to the other mode; FuelSensorOnline picks its request
        // by this flag.
        fuel2400 = static_cast<uint8_t>(value[0]) == 0x55;
        return true;
    case 0x5004:
    case 0x2101:
    case 0x2100:
        // The written value is ignored; the write only makes the inputs sample the stand.
        Sample();
        return true;
    default:
        return SimUnit::WriteObject(index, sub, value);
    }
}

void SimTIVEN::OnPulses(int16_t frequency, uint16_t count)
{
    // Stored before the early return, so that a frequency of 0 also clears the reading while the
    // counters keep their sum.
    dpsFrequency = frequency;
    if (frequency == 0 || count == 0)
        return;
    const int lost = LostPulses();
    // A burst of 100 with 3 lost adds 97 to both counters; losing more than the burst adds 0
    // instead of counting back. The counters wrap at 16 bits: 40000 is stored as a negative
    // number, but Word sends it as 0x9C40.
    for (int16_t& counter : dpsCounts)
        counter = static_cast<int16_t>(counter + std::max(0, int(count) - lost));
}

bool SimTIVEN::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3)
        return testsupply::SupplyChannelCurrent(stand, *this, channel, nullptr, 0, value);
    if (address == 5 && (channel == 0 || channel == 1)) {
        *value = channel == 0 ? testsupply::M3Byte(testsupply::TestVolts(stand)) : 0.0;
        return true;
    }
    if (address == 4 && channel == 1) {
        // The fuel sensor's 9 V supply ("fuelSupplyV").
        *value = FuelSupplyVolts();
        return true;
    }
    if (address == 4 && channel == 2) {
        // The current loop's 24 V line.
        *value = 24.0;
        return true;
    }
    return false;
}
