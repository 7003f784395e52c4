#pragma once
// Simulated BHESP unit: a pulse output at the frequency and duty ratio written into its object
// dictionary (0x2401/1 and 0x6411/1), fed from the stand's test supply (channels 0 and 1) into the
// load M4 switches in; M3 measures its period, width and mean voltage.

#include "standsim/units/simunit.h"

class SimBHESP : public SimUnit
{
public:
    SimBHESP(SimStand& stand, const QJsonObject& description);

    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // Period and width counts of the output; both 0 when it does not run.
    int PeriodCount() const;
    int WidthCount() const;
    double Duty() const;
    double TestVolts() const;
};
