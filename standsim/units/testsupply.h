#pragma once
// What the simulated units with an input stage read from the stand: the test supply's volts, the
// load M4 switches across it, the contacts of M3's frame, the UVS line, and the counts and M3 bytes
// these become.

#include "standsim/units/simunit.h"

#include <cstdint>

class SimStand;

namespace testsupply {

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

} // namespace testsupply
