#pragma once
// Simulated BGLIMA unit: fed with up to 180 V through the three supply channels in series, it gives
// a 48 V output, which the stand loads through M4's load word or shorts through M1's 48RC short and
// reads on M1's ADC channel 5, and a 24 V output, which M3 reads between its channels 0 and 1.

#include "standsim/units/simunit.h"

class SimBGLIMA : public SimUnit
{
public:
    SimBGLIMA(SimStand& stand, const QJsonObject& description);

    // The lowest input at which the unit's converters run, in volts.
    static constexpr double kMinInputVolts = 30.0;
    // The 48 V output's own resistance, in ohms.
    static constexpr double kOutputOhms = 0.5;

    bool StandInput(uint8_t address, int channel, double* value) const override;

    // The series input voltage and the two outputs as the stand's settings make them.
    double InputVolts() const;
    double Output48() const;
    double Output24() const;

private:
    // Scenario: the outputs' no-load voltages ("out48", "out24").
    double nominal48;
    double nominal24;
};
