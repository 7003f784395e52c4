#pragma once
// Simulated M2 BDM loader: reachable only while the power supply has its BDM controller on; drives
// the unit's processor behind the BDM plug.

#include "standsim/modules/bdmtarget.h"
#include "standsim/simmodule.h"

class SimBdmLoader : public SimModule
{
public:
    explicit SimBdmLoader(SimStand& stand);

    // Off, the loader does not answer at all.
    bool Reachable() const override;
    // Takes the processor of the scenario's "bdmTarget".
    void Reset() override;
    // The processor's state (SimBdmTarget::State names).
    bool State(const std::string& name, std::vector<uint8_t>& value) const override;
    bool SetState(const std::string& name, const std::vector<uint8_t>& value) override;
    const SimBdmTarget& Target() const { return target; }

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;

private:
    SimBdmTarget target;
};
