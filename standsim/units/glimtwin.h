#pragma once
// Simulated BGLIMB and BGLIMD units: 1-Wire lines, potential inputs with two thresholds and
// hysteresis, AS current inputs and DU1 keys, fed by the stand's test supply through M3's contacts
// and M4's load (the readings of standsim/units/testsupply.h). Each family gives its counts and
// objects in a table.

#include "standsim/units/simunit.h"

#include <array>
#include <vector>

class SimGlimTwin : public SimUnit
{
public:
    // A group of potential inputs: measurement, thresholds and states objects.
    struct InputGroup {
        int count = 0;
        uint16_t measIndex = 0;
        int measSubOffset = 0;
        // Counts per volt of the measurement and of the thresholds.
        int measFactor = 1000;
        uint16_t thresholdIndex = 0;
        int thresholdFactor = 1000;
        uint16_t statesIndex = 0;
        int statesBytes = 1;
        // The thresholds before the stand writes any, in volts.
        double low = 2.0;
        double high = 5.0;
        // Scenario key of the inputs that never see their line.
        const char* deadKey = "";
    };
    struct Table {
        int wireLines;
        InputGroup ps0;
        InputGroup ps1;
        int keys;
        uint16_t keyMaskIndex;
        uint16_t keyStatesIndex;
    };

    static constexpr int kMaxInputs = 16;
    // The AS inputs' own resistance in series with the stand's load, in ohms.
    static constexpr double kAsOhms = 200.0;

    SimGlimTwin(SimStand& stand, const QJsonObject& description, const Table& table);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    struct Inputs {
        const InputGroup* group = nullptr;
        std::vector<int> dead;
        std::array<double, kMaxInputs> low{};
        std::array<double, kMaxInputs> high{};
        mutable std::array<bool, kMaxInputs> state{};
    };
    void InitInputs(Inputs& inputs, const InputGroup& group);
    // The volts of stand line 1-24 (its contact closed to the test supply's plus).
    double LineVolts(int line) const;
    // Every group samples its lines; the unit does so whenever it is asked anything.
    void Sample() const;
    bool ReadInputs(const Inputs& inputs, uint16_t index, uint8_t sub, QByteArray* value) const;
    bool WriteThreshold(Inputs& inputs, uint16_t index, uint8_t sub, const QByteArray& value);
    // The AS input current in milliamperes (input 1 or 2).
    double AsMilliamps(int input) const;
    // Whether a commanded key conducts across the test supply.
    bool KeyClosed() const;
    bool Listed(const char* key, int number) const;

    const Table& table;
    Inputs ps0;
    Inputs ps1;
    uint16_t keyMask = 0;
};

// Little-endian bytes of a 16-bit value.
QByteArray SimWord(int value);
