#pragma once
// Simulated BKORD unit: a supply unit (standsim/units/outputsupply.h) whose input range and rated load
// follow its model; models 1, 11 and 12 also drive a display unit over CAN (answering each SYNC with
// the display messages), send a line on the serial port and a message on CAN2, and take key requests.

#include "standsim/units/outputsupply.h"

#include <QString>

class SimBKORD : public SimOutputSupply
{
public:
    SimBKORD(SimStand& stand, const QJsonObject& description, int model);

    void OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies) override;
    bool OnUart(const QByteArray& sent, QByteArray* reply) override;

private:
    // The 160 characters the unit shows: its name and, after a key request, the key.
    QString Display() const;

    int model;
    bool linked;
    // Scenario fault: the display link is dead ("displayLink": false).
    bool displayLink;
    int lastKey = -1;
};
