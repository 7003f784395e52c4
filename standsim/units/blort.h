#pragma once
// Simulated BLORT unit: two voltage inputs and three shunt inputs, fed from supply channel 0 through
// M3's contacts (10 and 13 the test voltage, 1, 4 and 7 the shunt voltage), reported as raw 16-bit
// codes in object 0x6401.

#include "standsim/units/simunit.h"

#include <vector>

class SimBLORT : public SimUnit
{
public:
    SimBLORT(SimStand& stand, const QJsonObject& description);

    static constexpr int kVoltageLines = 2;
    static constexpr int kLines = 5;
    // Full scale of the shunt inputs, in millivolts.
    static constexpr double kShuntFullScale = 75.0;

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // Full scale of the voltage inputs: 197 V, or "voltsFullScale" (400 on the second modification).
    double voltsFullScale;
    // Scenario fault: lines (1-based) that always read 0 ("deadInputs").
    std::vector<int> deadLines;
};
