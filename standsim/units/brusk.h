#pragma once
// Simulated BRUSK unit: its serial number and GPS/GPRS states in the object dictionary, and answers to
// the stand's test exchanges on its second CAN line and on its RS-485 and RS-232 lines.

#include "standsim/units/simunit.h"

#include <QStringList>

class SimBRUSK : public SimUnit
{
public:
    SimBRUSK(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    void OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies) override;
    bool OnUart(const QByteArray& sent, QByteArray* reply) override;

private:
    bool Works(const char* interface) const { return !faults.contains(QLatin1String(interface)); }

    // Scenario faults: the interfaces that never answer or report ("faults": ["CAN2", "RS485_1",
    // "RS485_2", "RS232_2", "GPS", "GPRS"]); the CAN2 exchange answered only from this try on
    // ("can2FromTry").
    QStringList faults;
    int can2FromTry;
    int can2Tries = 0;
};
