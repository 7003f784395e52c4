#pragma once
// Simulated BZEFT unit: an interface type kept in its object 0x1018/5 (0 fuel sensor input, 1 the
// serial interfaces), a fuel level sensor polled on RS-485, the FENRIK frame and the OLVANE requests
// on M1's serial line, and the OLVANE data that the stand's CAN messages carry.

#include "standsim/units/simunit.h"

#include <array>

class SimBZEFT : public SimUnit
{
public:
    SimBZEFT(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool OnUart(const QByteArray& sent, QByteArray* reply) override;
    void OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // Scenario: interfaces that never answer ("deadInterfaces": a list of "fuel", "fenrik", "olvane"), the
    // sensor's +9 V line ("fuelVolts") and the interface type at start ("interfaceType").
    bool Silent(const char* interface) const;

    uint32_t interfaceType;
    double fuelVolts;
    bool fenrikSeen = false;
    // The OLVANE values the unit took from the stand's message 0x39B.
    std::array<uint8_t, 4> olvaneLevels{};
};
