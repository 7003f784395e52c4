#pragma once
// Simulated RONK sensor on the RS-485 line (stand line 35, relay bit 2), answering its own request at
// its own rate. Scenario keys: "sensorType" 1 (fuel, default), 2 (fuel, status word), 3 (LLS) or 4
// (pressure); "level", "density" (type 3: frequency), "temperature", "pressure"; "fault": "none"
// (silent), "short" (last byte lost), "badCrc" (type 2), "status" (types 1 and 2: the sensor
// reports its reading as not valid), "noTemperature" (type 4: the temperature request goes
// unanswered).

#include "standsim/units/standline.h"

#include <QString>

class SimRONK : public SimLineUnit
{
public:
    SimRONK(SimStand& stand, const QJsonObject& description);

    bool OnUart(const QByteArray& sent, QByteArray* reply) override;

    // The sensor's line rate by type.
    static uint32_t RateOf(int sensorType);

private:
    QByteArray Answer(const QByteArray& request) const;

    int sensorType;
    int level;
    int density;
    int temperature;
    int pressure;
    QString fault;
};
