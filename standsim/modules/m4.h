#pragma once
// Simulated M4 relay supply module.

#include "standsim/simmodule.h"

class SimM4 : public SimModule
{
public:
    explicit SimM4(SimStand& stand);

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;
};
