#pragma once
// Simulated M3 supply module.

#include "standsim/simmodule.h"

class SimM3 : public SimModule
{
public:
    explicit SimM3(SimStand& stand);

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;
};
