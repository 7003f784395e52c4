#pragma once
// Simulated BMERK (and BZELMA) unit: it answers its CANopen serial number while supplied.

#include "standsim/units/simunit.h"

class SimBMERK : public SimUnit
{
public:
    SimBMERK(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
};
