#pragma once
// Simulated BHUMRA unit: 24 input lines with two thresholds and hysteresis, three relays and twelve
// keys, fed by the stand's test supply through its contacts and load. The BFELK unit shares the input
// stage and the test supply readings (simhumra below).

#include "standsim/units/simunit.h"

#include <QString>

#include <array>
#include <vector>

namespace simhumra {

// Threshold and input voltage counts: 255 stands for this many volts.
constexpr double kInputScale = 146.0;
// Each fed input draws a little through its divider.
constexpr double kInputOhms = 47000.0;

// The test supply the stand applies to the lines: channels 0 and 1 in series, in volts.
double TestVolts(const SimStand& stand);
// The load that M4's supply relays put across the test supply, in ohms; 0 when none is switched in.
double LoadOhms(const SimStand& stand);
// The two-bit contact of stand line 1-24 in the contact frame: closed to the test supply's plus or minus.
bool PlusContact(const SimStand& stand, int line);
bool MinusContact(const SimStand& stand, int line);
// Whether the stand's UVS test line is on.
bool UvsOn(const SimStand& stand);
// An input count of a voltage.
uint8_t Count(double volts, double scale);
// The current a power supply channel delivers to an input-stage unit: the series test supply
// (channels 0 and 1) carries the load and the fed inputs, channel 2 the unit's own supply. False for
// any other channel.
bool SupplyChannelCurrent(const SimStand& stand, const SimUnit& unit, int channel, const double* inputVolts,
                          int inputs, double* amps);
// The M3 channel byte that reads back as volts.
uint8_t M3Byte(double volts);

// One input with its thresholds (counts) and the state it keeps between them.
struct Input {
    uint8_t high = 43; // 25 V
    uint8_t low = 26;  // 15 V
    bool state = false;
    // Takes the count in: at or above high the input reads 1, at or below low 0, between it keeps its state.
    void Sample(uint8_t count);
};

} // namespace simhumra

class SimBHUMRA : public SimUnit
{
public:
    SimBHUMRA(SimStand& stand, const QJsonObject& description);

    static constexpr int kLines = 24;

    // One key of the unit's wiring: with its relay on it connects line from to line to. The output reads
    // as the four digits give it (key off and on with UVS, then without), as the unit's model wires it.
    struct Key {
        int key = 0;
        int from = 0;
        int to = 0;
        bool offUvs = false, onUvs = false, offNoUvs = false, onNoUvs = false;
    };
    // Parses "K1 1-2 01/00; K2 1-4 01/00"; entries that do not read are left out.
    static std::vector<Key> ParseKeys(const QString& text);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // The voltage of every line (index 0 for W1) as the contacts and the keys make it.
    std::array<double, kLines> LineVolts() const;
    // The inputs sample their lines; the unit does so whenever it is asked anything.
    void Sample() const;
    // Scenario fault: inputs that lose their hysteresis ("noHysteresis").
    void DropHysteresis() const;

    std::vector<Key> keys;
    mutable std::array<simhumra::Input, kLines> inputs{};
    uint8_t relays = 0;
    uint16_t keyWord = 0;
};
