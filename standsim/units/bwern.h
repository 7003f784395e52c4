#pragma once
// Simulated BWERN unit: it feeds a WEXEL unit (the stand measures that supply on M1's ADC channel 1),
// talks to a remote WEXEL through the stand's RS-485 slave, and keeps a real-time clock in stand time
// that the stand reads and sets through its object dictionary.

#include "standsim/units/simunit.h"

class SimBWERN : public SimUnit
{
public:
    SimBWERN(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // The clock as seconds since 2000-01-01 00:00.
    qint64 ClockSeconds() const;

    // The WEXEL supply ("wexelVolts", 9.6 V).
    double wexelVolts;
    // Scenario faults: the remote WEXEL never answers ("wexelLink": false); the clock stands still
    // ("clockStopped").
    bool wexelLink;
    bool clockStopped;
    // The clock reads this many seconds past the stand's time.
    qint64 clockOffset;
    // What the clock reads at its first read ("clock": "2024-12-31T23:59:55", seconds since 2000-01-01;
    // -1: the offset above decides), so that a test can put it just before a midnight.
    qint64 firstReading = -1;
    // Seconds its clock counts per stand second ("clockRate", 1; 0.7 a clock that lags, 1.3 one
    // that runs ahead).
    double clockRate;
    // The stand time (milliseconds) at which the clock began counting at its rate, from a whole second,
    // and what it read then: its first read or setting (clockStartMs < 0: none yet). Counted from a whole
    // second there, what it moves over a wait of whole seconds from its first read is the rate times
    // the wait, not a second more or less by where its second happened to begin.
    mutable qint64 clockStartMs = -1;
    mutable qint64 clockAtStart = 0;
    // The time its registers hold since the seconds were last read (-1: none yet): like a real clock
    // chip, the unit takes one snapshot for a read of all six, so a reader that falls behind between
    // two registers still gets one time and not the minute of one moment with the seconds of another.
    mutable qint64 latchedSeconds = -1;
};
