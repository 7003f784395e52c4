#pragma once
// Simulated BNIRT unit: its CAN status message 0x0250 with the carrier byte ("carrier", default
// 0x29) and the health byte ("health", default 0x33), sent whenever the stand reads the gateway's queue.

#include "standsim/units/simunit.h"

class SimBNIRT : public SimUnit
{
public:
    SimBNIRT(SimStand& stand, const QJsonObject& description);

    void CanSends(int bus, std::vector<SimCanMessage>& messages) override;

private:
    uint8_t carrier;
    uint8_t health;
};
