#pragma once
// Simulated BKIMOW unit: a display that takes its characters and value messages over the RS-485 line
// of the stand's UART4, and a keyboard supply of 10 V on M1's ADC channel 1. Key messages of the unit
// are put on the line by the tests (M1 state "uartReceive").

#include "standsim/units/simunit.h"

class SimBKIMOW : public SimUnit
{
public:
    SimBKIMOW(SimStand& stand, const QJsonObject& description);

    bool OnUart(const QByteArray& sent, QByteArray* reply) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;
};
