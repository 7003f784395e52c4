#pragma once
// What the stand's self test finds plugged in: loop-back plugs on the RS-232 and UART connectors,
// a RONK sensor (type 2) on the RS-485 line, and references at the voltage and PWM meter inputs.
// The scenario's "selfTest" entry can make each of them faulty or leave it out.

#include "standsim/modules/m1.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

#include <cstdint>

class SimStand;

class SimSelfTestBench
{
public:
    explicit SimSelfTestBench(SimStand& stand);

    // "selfTest": {"rs232": kind, "uart": kind, "ronk": kind or [kind per request...],
    //              "meter": [plus, minus], "pwm": [period, width, duty]}
    // Plug kinds: "loop" (default), "none" (nothing comes back), "short" (the last byte is lost),
    // "altered" (byte 4 comes back inverted). Sensor kinds: "ok" (default), "none" (silent),
    // "badCrc", "wrongAddress", "short" (14 bytes); a list gives the kind of each request in turn,
    // its last entry standing for every later one.
    void Reset(const QJsonObject& scenario);

    // Bytes that M1 sends with its present wiring: true (with what comes back, maybe nothing) when
    // the wiring reaches one of the fixture's devices.
    bool OnUart(const SimM1::Settings& settings, const QByteArray& sent, QByteArray* reply);
    // M3's inputs while a meter's power-load word connects them to the fixture: true with the ADC
    // byte of channel 0 or 1 (voltage meter) or the PWM answer byte (channels SimPwmPeriod..).
    bool MeterInput(uint16_t powerLoad, int channel, double* value) const;

    // The sensor's request and its answer (sensor address 1, readings, CRC-16/XMODEM low byte first).
    static QByteArray RonkRequest();
    static QByteArray RonkAnswer();

private:
    static QByteArray Plug(const QString& kind, const QByteArray& sent);
    bool RonkPowered() const;
    QString NextRonkKind();

    SimStand& stand;
    QString rs232 = QStringLiteral("loop");
    QString uart = QStringLiteral("loop");
    QStringList ronkKinds;
    int ronkRequests = 0;
    uint8_t meterPlus = 36;
    uint8_t meterMinus = 0;
    uint8_t pwm[3] = {10, 5, 50};
};
