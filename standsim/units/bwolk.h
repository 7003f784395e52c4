#pragma once
// Simulated BWOLK unit: a GPS receiver (position, a clock that runs in stand time, speed) and a GPRS
// modem status, in its object dictionary.

#include "standsim/units/simunit.h"

class SimBWOLK : public SimUnit
{
public:
    SimBWOLK(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;

private:
    // The GPS time and date, as seconds since 2000-01-01 00:00.
    qint64 GpsSeconds() const;

    // 24-bit position values ("latitude", "longitude"; a longitude of 0 is no fix).
    uint32_t latitude;
    uint32_t longitude;
    // The speed object's first byte ("speedByte"), the GPRS status ("gprsStatus").
    uint8_t speedByte;
    uint8_t gprsStatus;
    // Scenario fault: a GPS clock that does not run ("gpsFrozen").
    bool frozen;
    qint64 startSeconds;
};
