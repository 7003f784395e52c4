#pragma once
// Simulated VORKA loudspeaker: its 24 V supply on channel 0, M1's sine signal on stand line 41, and
// the supply as M1's ADC channel 3 measures it ("supplyDrop" volts lower than the stand gives).

#include "standsim/units/standline.h"

class SimVORKA : public SimLineUnit
{
public:
    SimVORKA(SimStand& stand, const QJsonObject& description);

    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    double supplyDrop;
};
