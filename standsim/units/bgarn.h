#pragma once
// Simulated BGARN unit: the interface boards of its model in the sockets X3, X4 and X5, each
// answering in its objects what the stand's M1 module feeds it (pulses, loop current, loads,
// RS-485 sensor, 1-Wire sensor, DAC levels, sine, resistance) and the DARROT packet port.

#include "standsim/units/simunit.h"

#include <array>

class SimM1;

class SimBGARN : public SimUnit
{
public:
    SimBGARN(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool OnUart(const QByteArray& sent, QByteArray* reply) override;
    void OnPulses(int16_t frequency, uint16_t count) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

    // Board kind of socket X3 (0), X4 (1) or X5 (2); 0 for no board.
    int SocketKind(int socket) const;
    bool HasKind(int kind) const;

private:
    const SimM1* M1() const;
    // The sensor data the unit got when it polled the stand's emulated RS-485 sensor; empty when
    // nothing answered.
    QByteArray PollSensor() const;

    int model = 0;
    std::array<int, 3> kinds{};
    // The pulse input's counter, as the unit keeps it (wraps at 16 bits).
    uint16_t pulseCounter = 0;
    // The measured frequency object of a generator setting of M1, and the pulses of a burst that the
    // counter takes; the scenario may make it miss some ("pulsesLost").
    long MeasuredFrequencyCode(int16_t standFrequency) const;
    uint16_t CountedPulses(uint16_t count) const;
};
