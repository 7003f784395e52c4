#pragma once
// Simulated supply units (BDREVK, BKORD): fed from the three supply channels in the stand's BKORD
// wiring (in parallel, or in series while M4's load relays are in the high-voltage position), their
// output loaded by M4's supply relays or shorted by M1, and measured on M1's ADC channel 5.

#include "standsim/units/simunit.h"

class SimOutputSupply : public SimUnit
{
public:
    SimOutputSupply(SimStand& stand, const QJsonObject& description, double minInput, double maxInput);

    bool StandInput(uint8_t address, int channel, double* value) const override;
    // The stand's supply reaches this unit while M1 connects the BKORD supply path.
    bool OnSupplyPath() const override;
    bool HasSupplyPath() const override { return true; }

    // The volts at the unit's input and its output as the stand's settings make them.
    double InputVolts() const;
    double OutputVolts() const;

private:
    double minInput;
    double maxInput;
    // Output without load ("outputVolts", 48.2) and with a load switched in ("loadedVolts", 47.6).
    double noLoadVolts;
    double loadedVolts;
};
