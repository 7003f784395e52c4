/*
 * Models a unit whose inputs, keys and current inputs all hang on the stand's switched lines, laid
 * out by a table. LineVolts turns the stand's contacts into a voltage, and the other methods
 * derive input states, measurements, currents and closed keys from it. Sample keeps the input
 * states, which have hysteresis and so depend on earlier calls; it runs at each object read and
 * after each threshold write. StandInput gives the opposite view, what the stand measures of the
 * unit.
 */
#include "standsim/units/glimtwin.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/testsupply.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// The 1-Wire lines' own supply and the temperature they report (sixteenths of a degree).
constexpr int kWireMillivolts = 5000;
// 400 sixteenths are 25 degrees.
constexpr int kTemperature = 400;
constexpr int kNoSensor = 32767;
// What the stand measures across a closed key.
constexpr double kClosedKeyVolts = 0.5;
// AS-1 and AS-2 sit on stand lines 18 and 19.
constexpr int kAsFirstLine = 18;

int Clamp16(double value)
{
    // Limiting comes before rounding, so the result always fits a signed 16-bit word.
    return static_cast<int>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

} // namespace

QByteArray SimWord(int value)
{
    // Low byte first, negative numbers in two's complement: -2 gives FE FF.
    QByteArray bytes;
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
    return bytes;
}

SimGlimTwin::SimGlimTwin(SimStand& stand, const QJsonObject& description, const Table& unitTable)
    : SimUnit(stand, description)
    , table(unitTable)
{
    // Each Inputs keeps a pointer to its group in the table, so that group must stay in place as
    // long as the unit lives.
    InitInputs(ps0, table.ps0);
    InitInputs(ps1, table.ps1);
    // Read when the unit is asked; read once here so that a number out of range refuses the scenario.
    for (const char* key : {"deadAs", "deadKeys", "offlineWires"})
        Listed(key, 0);
}

void SimGlimTwin::InitInputs(Inputs& inputs, const InputGroup& group)
{
    inputs.group = &group;
    inputs.low.fill(group.low);
    inputs.high.fill(group.high);
    if (*group.deadKey != '\0')
        inputs.dead = ScenarioIntegers<int>(description, group.deadKey, 1, kMaxInputs);
}

bool SimGlimTwin::Listed(const char* key, int number) const
{
    // AS inputs, keys and 1-Wire lines, numbered from 1.
    const std::vector<int> listed = ScenarioIntegers<int>(description, key, 1, 255);
    return std::find(listed.begin(), listed.end(), number) != listed.end();
}

double SimGlimTwin::LineVolts(int line) const
{
    // A line carries the test voltage only through its plus contact alone; with the minus contact
    // closed as well it counts as 0 V.
    if (!testsupply::PlusContact(stand, line) || testsupply::MinusContact(stand, line))
        return 0.0;
    return testsupply::TestVolts(stand);
}

void SimGlimTwin::Sample() const
{
    for (const Inputs* inputs : {&ps0, &ps1}) {
        for (int n = 1; n <= inputs->group->count; ++n) {
            const bool dead = std::find(inputs->dead.begin(), inputs->dead.end(), n) != inputs->dead.end();
            // Input n of either group sits on stand line n, so both groups see the same voltage
            // and differ only by thresholds and dead inputs.
            const double volts = dead ? 0.0 : LineVolts(n);
            const size_t i = static_cast<size_t>(n - 1);
            // Between the thresholds the state stays: with 3 V low and 7 V high, 5 V reads on
            // after 8 V but off after 0 V.
            if (volts >= inputs->high[i])
                inputs->state[i] = true;
            else if (volts <= inputs->low[i])
                inputs->state[i] = false;
        }
    }
}

bool SimGlimTwin::ReadInputs(const Inputs& inputs, uint16_t index, uint8_t sub, QByteArray* value) const
{
    const InputGroup& group = *inputs.group;
    // An absent group must leave before its index fields are compared.
    if (group.count == 0)
        return false;
    if (index == group.statesIndex && sub == 0) {
        int bits = 0;
        // Input 1 is bit 0.
        for (int i = 0; i < group.count; ++i)
            bits |= int(inputs.state[static_cast<size_t>(i)]) << i;
        *value = group.statesBytes >= 2 ? SimWord(bits) : QByteArray(1, static_cast<char>(bits));
        return true;
    }
    // With an offset of 4, sub-index 5 is input 1; a sub-index at or below the offset gives n
    // below 1 and is refused.
    const int n = sub - group.measSubOffset;
    if (index == group.measIndex && n >= 1 && n <= group.count) {
        const bool dead = std::find(inputs.dead.begin(), inputs.dead.end(), n) != inputs.dead.end();
        *value = SimWord(Clamp16((dead ? 0.0 : LineVolts(n)) * group.measFactor));
        return true;
    }
    // Odd sub-indexes are low thresholds, even ones high: 5 is the low and 6 the high threshold of
    // input 3. Sub-index 0 gives pair 0 and is refused.
    const int pair = (sub + 1) / 2;
    if (index == group.thresholdIndex && pair >= 1 && pair <= group.count) {
        const size_t i = static_cast<size_t>(pair - 1);
        *value = SimWord(Clamp16((sub % 2 == 1 ? inputs.low[i] : inputs.high[i]) * group.thresholdFactor));
        return true;
    }
    return false;
}

double SimGlimTwin::AsMilliamps(int input) const
{
    if (Listed("deadAs", input))
        return 0.0;
    const double ohms = testsupply::LoadOhms(stand);
    const double volts = LineVolts(kAsFirstLine + input - 1);
    // The load and the input's own resistance are in series: 10 V over 1000 ohms in total gives 10
    // mA. A load of 0 or less yields no current.
    return ohms > 0.0 ? volts * 1000.0 / (ohms + kAsOhms) : 0.0;
}

bool SimGlimTwin::KeyClosed() const
{
    for (int key = 1; key <= table.keys; ++key) {
        // Bit 0 of the mask is key 1, so 0x05 enables keys 1 and 3. An enabled key still needs
        // voltage on its line.
        if ((keyMask >> (key - 1) & 1) != 0 && LineVolts(key) > 0.0 && !Listed("deadKeys", key))
            return true;
    }
    return false;
}

QByteArray SimGlimTwin::ReadObject(uint16_t index, uint8_t sub) const
{
    // Must come first, so that the states reflect the contacts as they are now.
    Sample();
    QByteArray value;
    if (ReadInputs(ps0, index, sub, &value) || ReadInputs(ps1, index, sub, &value))
        return value;
    if ((index == 0x2650 || index == 0x2640) && sub >= 1 && sub <= table.wireLines) {
        const bool offline = Listed("offlineWires", sub);
        // An offline sensor changes only the temperature; the line's supply reads the same.
        if (index == 0x2650)
            return SimWord(kWireMillivolts);
        return SimWord(offline ? kNoSensor : kTemperature);
    }
    // 2000 counts per milliampere: 10 mA reads 20000, and the word stays at 32767 from about 16.4
    // mA up.
    if (index == 0x2630 && (sub == 1 || sub == 2))
        return SimWord(Clamp16(AsMilliamps(sub) * 2000.0));
    if (index == table.keyMaskIndex && sub == 0)
        return SimWord(keyMask);
    if (index == table.keyStatesIndex && sub == 0)
        return SimWord(0);
    return SimUnit::ReadObject(index, sub);
}

bool SimGlimTwin::WriteThreshold(Inputs& inputs, uint16_t index, uint8_t sub, const QByteArray& value)
{
    const InputGroup& group = *inputs.group;
    const int pair = (sub + 1) / 2;
    if (group.count == 0 || index != group.thresholdIndex || pair < 1 || pair > group.count || value.size() < 2)
        return false;
    // The reverse of the scaling in ReadInputs: with a factor of 100, the bytes 20 03 are 800 and
    // set 8 V.
    const double volts = static_cast<int16_t>(static_cast<uint8_t>(value[0]) | static_cast<uint8_t>(value[1]) << 8)
                         / double(group.thresholdFactor);
    (sub % 2 == 1 ? inputs.low : inputs.high)[static_cast<size_t>(pair - 1)] = volts;
    return true;
}

bool SimGlimTwin::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    if (WriteThreshold(ps0, index, sub, value) || WriteThreshold(ps1, index, sub, value)) {
        // Applies the new threshold to the present line voltage at once, before the stand can
        // switch the line.
        Sample();
        return true;
    }
    if (index == table.keyMaskIndex && sub == 0 && !value.isEmpty()) {
        // A one-byte write clears the upper eight keys.
        keyMask = static_cast<uint16_t>(static_cast<uint8_t>(value[0])
                                        | (value.size() >= 2 ? static_cast<uint8_t>(value[1]) << 8 : 0));
        return true;
    }
    return SimUnit::WriteObject(index, sub, value);
}

bool SimGlimTwin::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3) {
        double lines[24] = {};
        for (int line = 1; line <= 24; ++line)
            lines[line - 1] = LineVolts(line);
        return testsupply::SupplyChannelCurrent(stand, *this, channel, lines, 24, value);
    }
    if (address == 5 && (channel == 0 || channel == 1)) {
        // The stand measures the test supply between its plus (channel 0) and minus (channel 1)
        // rails; a closed key pulls it down to the key's own drop.
        const double volts = KeyClosed() ? kClosedKeyVolts : testsupply::TestVolts(stand);
        *value = channel == 0 ? testsupply::M3Byte(volts) : 0.0;
        return true;
    }
    return false;
}
