#pragma once
// Simulated BNESTO unit: twelve logic inputs fed through M3's contacts, a fuel level sensor polled on
// RS-485, a sine input, a framed RS-485 request, two pulse counters that follow M1's pulse output,
// an open sensor, the USB supply and a clock, answered in its objects and on M1's ADC.

#include "standsim/units/simunit.h"

class SimBNESTO : public SimUnit
{
public:
    SimBNESTO(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool OnUart(const QByteArray& sent, QByteArray* reply) override;
    void OnPulses(int16_t frequency, uint16_t count) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

    static constexpr int kInputs = 12;

private:
    // The pulse counter now: what it held plus the free-running generator's pulses since.
    double CounterNow() const;

    // Scenario: the system voltage ("systemVolts"), a fuel sensor, RS-485 line or pulse inputs that
    // never answer or count ("fuelSilent", "rs485Silent", "ussDead"), logic inputs that never switch
    // ("logicStuck"), a factor on the measured sine frequency ("frequencyScale"), the USB line
    // ("usbVolts"), an open sensor that never closes ("openStuck") and a clock that does not run
    // ("clockSilent": its objects are empty); the pulse counters' first value ("ussStart").
    double systemVolts;
    bool fuelSilent;
    bool rs485Silent;
    bool ussDead;
    bool logicStuck;
    double frequencyScale;
    double usbVolts;
    bool openStuck;
    bool clockSilent;

    // The counter at counterTimeMs (stand milliseconds) and the generator's rate then (pulses a second,
    // signed: the stand drives the opposite sign of the frequency it is given).
    double counter;
    uint64_t counterTimeMs = 0;
    double rate = 0.0;
    // Reads of the open sensor: the technician releases, presses and releases the switches.
    mutable int openReads = 0;
};
