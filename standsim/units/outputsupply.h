#pragma once
// Simulated supply units (BDREVK, BKORD): fed from the three supply channels in the stand's BKORD
// wiring (in parallel, or in series while M4's load relays are in the high-voltage position), their
// output loaded by M4's supply relays or shorted by M1, and measured on M1's ADC channel 5. The output
// sags with the load current: a reading at another load than the one a test means reads otherwise.

#include "standsim/units/simunit.h"

class SimOutputSupply : public SimUnit
{
public:
    // ratedOhms: the load at which the output is "loadedVolts" (the load the unit's tests apply).
    SimOutputSupply(SimStand& stand, const QJsonObject& description, double minInput, double maxInput,
                    double ratedOhms);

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
    // Output without load ("outputVolts", 48.2) and at the rated load ("loadedVolts", 47.6; the rated
    // load "ratedLoadOhms" overrides the family's). At any other load the sag scales with the load
    // current: half the ohms, twice the sag.
    double noLoadVolts;
    double loadedVolts;
    double ratedOhms;
};
