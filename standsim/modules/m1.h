#pragma once
// Simulated M1 (ARM Cortex) module.

#include "standsim/simmodule.h"

class SimM1 : public SimModule
{
public:
    explicit SimM1(SimStand& stand);

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;
};
