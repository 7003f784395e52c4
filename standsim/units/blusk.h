#pragma once
// Simulated BLUSK unit: answers the stand's messages on its CAN2 line (M1's CAN port, while the
// stand connects that line), and model 7 also speaks on its main bus, which the gateway hears.

#include "standsim/units/simunit.h"

class SimBLUSK : public SimUnit
{
public:
    SimBLUSK(SimStand& stand, const QJsonObject& description);

    void OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies) override;

private:
    // Scenario faults: a line that never answers ("can2": false, "can1": false).
    bool can2;
    bool can1;
};
