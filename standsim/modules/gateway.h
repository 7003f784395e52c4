#pragma once
// Simulated CAN gateway (network A) module.

#include "standsim/simmodule.h"

class SimGateway : public SimModule
{
public:
    explicit SimGateway(SimStand& stand);

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;
};
