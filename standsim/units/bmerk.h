#pragma once
// Simulated BMERK (and BZELMA) unit: it answers its CANopen serial number while supplied. Whichever
// channel feeds it (channel 1), its supply current shows on channel 2's meter, where the stand reads it.

#include "standsim/units/simunit.h"

class SimBMERK : public SimUnit
{
public:
    SimBMERK(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    int MeterChannel() const override { return 2; }
};
