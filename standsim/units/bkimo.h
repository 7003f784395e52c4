#pragma once
// Simulated BKIMO unit: a keyboard input on the stand's UART4 whose last key code the unit reports in
// object 0x2620/1, a keyboard supply the stand measures on M1's ADC channel 2, and a display and sound
// player driven over CAN.

#include "standsim/units/simunit.h"

class SimBKIMO : public SimUnit
{
public:
    SimBKIMO(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool OnUart(const QByteArray& sent, QByteArray* reply) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    uint8_t registeredKey = 0;
    // Scenario fault: a keyboard input that registers every key as this code ("stuckKey").
    int stuckKey;
};
