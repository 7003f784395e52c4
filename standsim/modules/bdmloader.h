#pragma once
// Simulated M2 BDM loader: reachable only while the power supply has its BDM controller on.

#include "standsim/simmodule.h"

class SimBdmLoader : public SimModule
{
public:
    explicit SimBdmLoader(SimStand& stand);

    // Off, the loader does not answer at all.
    bool Reachable() const override;

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;
};
