#pragma once
// Simulated BMOVR unit, a CAN gateway with two channels: a message from M1's CAN2 comes out on the
// gateway's bus unless the scenario cuts the unit's path ("deadChannel": true); M1's ADC channel 5
// sees a tenth of the supply.

#include "standsim/units/simunit.h"

class SimBMOVR : public SimUnit
{
public:
    SimBMOVR(SimStand& stand, const QJsonObject& description);

    void OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    bool deadChannel;
};
