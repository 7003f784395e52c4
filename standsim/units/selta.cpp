/*
 * Turns what the stand currently applies through M1 and the line contacts into the objects and ADC
 * voltages a unit would report. Most values are computed at the moment of reading. Two things
 * persist between calls: the hysteresis state of each discrete line, held separately for the two
 * groups, and the pulse counter, which bursts move. Thresholds are kept in the base class's object
 * table, where plain object writes put them, and are fetched again at each sampling.
 */
#include "standsim/units/selta.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/fuelsensor.h"

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimSELTA>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("selta", &Create), true);

// Byte 5 of M1's line mask: the pressure sensors' subgroup lines 20 and 21.
constexpr size_t kPressureByte = 4;
constexpr uint8_t kSubgroup0Bit = 0x10;
constexpr uint8_t kSubgroup1Bit = 0x20;

} // namespace

SimSELTA::SimSELTA(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , systemVolts(ScenarioReal(description, "systemVolts", 0.0, 1000.0, 48.0))
    , fuelSensors(description.value(QStringLiteral("fuelSensors")).toString(QStringLiteral("AB")))
    , fuelVolts(ScenarioReal(description, "fuelVolts", 0.0, 1000.0, 9.0))
    , oneWireVolts(ScenarioReal(description, "oneWireVolts", 0.0, 1000.0, 5.0))
    , frequencyScale(ScenarioReal(description, "frequencyScale", 0.0, 100.0, 1.0))
    // The counter is a 16-bit word.
    , dpsCounterDrift(ScenarioInteger<int>(description, "dpsCounterDrift", -0xFFFF, 0xFFFF, 0))
    , resistanceError(ScenarioReal(description, "resistanceError", -1000.0, 1000.0, 0.0))
    , currentError(ScenarioReal(description, "currentError", -1000.0, 1000.0, 0.0))
    , logicStuck(description.value(QStringLiteral("logicStuck")).toBool(false))
{
}

// Gives null when the module is absent or of another type. Object reads then fall back to the
// stored table, and ADC queries are declined.
const SimM1* SimSELTA::M1() const
{
    return dynamic_cast<const SimM1*>(stand.Module(4));
}

double SimSELTA::LineVolts(int n, bool groupB) const
{
    // Group A returns through the W14 minus contact; group B's lines 6-13 are fed from the minus
    // side and return through W14 plus, while lines 1-5 are wired as in group A.
    const bool fed = groupB && n > 5
                         ? testsupply::MinusContact(stand, n) && testsupply::PlusContact(stand, 14)
                         : testsupply::PlusContact(stand, n) && testsupply::MinusContact(stand, 14);
    return fed ? testsupply::TestVolts(stand) : 0.0;
}

// Asks the base class directly, so it gets the stored byte and not a computed answer. An object
// never written reads as empty and gives the fallback.
uint8_t SimSELTA::Threshold(uint16_t index, int n, uint8_t fallback) const
{
    const QByteArray written = SimUnit::ReadObject(index, static_cast<uint8_t>(n));
    return written.isEmpty() ? fallback : static_cast<uint8_t>(written[0]);
}

uint16_t SimSELTA::LogicMask(bool groupB) const
{
    auto& inputs = groupB ? inputsB : inputsA;
    uint16_t mask = 0;
    for (int n = 1; n <= kLines; ++n) {
        testsupply::Input& input = inputs[static_cast<size_t>(n - 1)];
        input.high = Threshold(groupB ? 0x2103 : 0x2102, n, 43);
        input.low = Threshold(groupB ? 0x2105 : 0x2104, n, 26);
        input.Sample(testsupply::Count(LineVolts(n, groupB), testsupply::kInputScale));
        // Stuck logic only keeps the bit out of the mask; the line's hysteresis state still
        // follows the voltage.
        if (input.state && !logicStuck)
            mask = static_cast<uint16_t>(mask | 1u << (n - 1));
    }
    return mask;
}

QByteArray SimSELTA::ReadObject(uint16_t index, uint8_t sub) const
{
    const SimM1* m1 = M1();
    if (m1 == nullptr)
        return SimUnit::ReadObject(index, sub);
    const SimM1::Settings& m = m1->Current();
    using fuelsensor::Word;

    if ((index == 0x2600 || index == 0x2601) && sub == 4) {
        // With "fuelSensors" set to "A", only 0x2600 can report an answer. The sensor is polled
        // only if it is listed as present.
        const bool present = fuelSensors.contains(index == 0x2600 ? QLatin1Char('A') : QLatin1Char('B'));
        const bool answered = present && !fuelsensor::Poll(stand, 15).isEmpty();
        return QByteArray(1, answered ? char(0x80) : char(0));
    }
    // The raw voltage count, taken straight from the contacts; it neither uses nor changes the
    // hysteresis state.
    if ((index == 0x2200 || index == 0x2201) && sub >= 1 && sub <= kLines)
        return QByteArray(1, static_cast<char>(testsupply::Count(LineVolts(sub, index == 0x2201), testsupply::kInputScale)));
    if (index == 0x6100 && (sub == 1 || sub == 2))
        return Word(LogicMask(sub == 2));
    if (index == 0x2500 && sub == 2) {
        // The DPS input's frequency, signed, 32768 for 1500 Hz, while the generator runs freely.
        const bool running = m.pulseFrequency != 0 && m.pulseCount == 0;
        // At scale 1, 750 Hz gives 16384. 1500 Hz would give 32768, one more than a signed word
        // holds, so it is clamped to 32767. A counted burst reads as 0.
        const long code = running ? std::lround(m.pulseFrequency * frequencyScale * 32768.0 / 1500.0) : 0;
        return Word(static_cast<uint16_t>(static_cast<int16_t>(std::max(-32768L, std::min(32767L, code)))));
    }
    if (index == 0x2500 && sub == 1)
        return Word(dpsCounter);
    // The sine generator's first field is its frequency (a whole 16-bit word), its second the amplitude.
    const long sine = m.sineFrequency != 0 ? std::lround(m.sineAmplitude * frequencyScale) : 0;
    if (index == 0x2502 && sub == 0)
        return Word(sine * 2);
    if (index == 0x2503 && sub == 0)
        return Word(sine);
    // Relay bit 0x04 hides the sensor here and also brings its supply to 0 V on ADC channel 1.
    if (index == 0x2501 && sub == 0)
        return QByteArray(1, m.oneWire && (m.relayWord & 0x04) == 0 ? char(1) : char(0));
    // Hundredths of an ohm, the same for all three inputs: 100 ohms with an error of 0.5 reads
    // 10050.
    if (index == 0x6401 && sub >= 8 && sub <= 10)
        return Word(std::lround((m.resistance + resistanceError) * 100.0));
    if (index == 0x6401 && sub >= 1 && sub <= 4) {
        // Sensors 1 and 2 are fed through subgroup line 20, sensors 3 and 4 through line 21.
        const uint8_t lines = m.lines[kPressureByte];
        const bool fed = sub <= 2 ? (lines & kSubgroup0Bit) != 0 && (lines & kSubgroup1Bit) == 0
                                  : (lines & kSubgroup1Bit) != 0;
        // The DAC setting is in tenths of a milliampere: 40 means 4.0 mA, which reads 12025 on a
        // scale where 65535 is 21.8 mA. The error is added only to a fed sensor, so an unfed one
        // reads exactly 0.
        const double milliamps = fed ? m.dac / 10.0 + currentError : 0.0;
        return Word(std::lround(milliamps * 65535.0 / 21.8));
    }
    return SimUnit::ReadObject(index, sub);
}

void SimSELTA::OnPulses(int16_t frequency, uint16_t count)
{
    // Only a counted burst moves the counter, and by the drift alone, not by the number of pulses.
    // The cast wraps at 16 bits: 0 with a drift of -1 becomes 65535.
    if (frequency != 0 && count != 0)
        dpsCounter = static_cast<uint16_t>(dpsCounter + dpsCounterDrift);
}

bool SimSELTA::StandInput(uint8_t address, int channel, double* value) const
{
    const SimM1* m1 = M1();
    if (address != 4 || m1 == nullptr)
        return false;
    const bool powered = Powered();
    const uint16_t relays = m1->Current().relayWord;
    switch (channel) {
    case 5:
        *value = powered ? systemVolts : 0.0;
        return true;
    // The tests run from strongest to weakest effect. The cut-off bit overrides the load bits, and
    // 0x40 overrides 0x20, so 9.0 V drops to 8.6 V even with both load bits set.
    case 1:
        // The 1-Wire sensor's supply while it is emulated, else the fuel sensors' +9 V.
        if (m1->Current().oneWire)
            *value = !powered || (relays & 0x04) != 0 ? 0.0 : (relays & 0x03) != 0 ? oneWireVolts - 0.1 : oneWireVolts;
        else
            *value = !powered || (relays & 0x80) != 0 ? 0.0 : (relays & 0x40) != 0 ? fuelVolts - 0.4
                   : (relays & 0x20) != 0 ? fuelVolts - 0.2 : fuelVolts;
        return true;
    // The voltage goes to 0 only with both bits of 0x2400 set; either bit of 0x0900 is enough for
    // the lower reading.
    case 2:
    case 3:
        *value = !powered || (relays & 0x2400) == 0x2400 ? 0.0 : (relays & 0x0900) != 0 ? 23.6 : 24.0;
        return true;
    default:
        return false;
    }
}
