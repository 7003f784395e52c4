#pragma once
// Simulated TIVEN unit: four current loop inputs, two DPS pulse channels, two analog outputs read
// back on its analog inputs, 56 discrete inputs in four groups with thresholds, five ALSN inputs, a
// sine frequency input, an inductive sensor input and an RS-485 fuel level sensor line, each
// following what the stand's M1, M3 and test supply give it.

#include "standsim/units/simunit.h"
#include "standsim/units/testsupply.h"

#include <array>
#include <vector>

class SimM1;

class SimTIVEN : public SimUnit
{
public:
    SimTIVEN(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    void OnPulses(int16_t frequency, uint16_t count) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;
    void OnStandCommand() override { Sample(); }

    // The discrete input groups A, B, C, D: positions, and the threshold objects of each.
    static constexpr int kGroups = 4;

private:
    struct Group {
        char letter;
        int positions;
        uint16_t highObject;
        double scale;
    };
    static const Group kGroupTable[kGroups];

    const SimM1* M1() const;
    // The loop current (mA) the stand feeds into current input 1-4; 0 when its line is not switched.
    double LoopCurrent(int input) const;
    // The inputs of every group sample their stand lines.
    void Sample() const;
    bool Dead(char group, int position) const;
    bool FuelSensorOnline() const;
    double Fault(const char* key) const;
    int LostPulses() const;
    double FuelSupplyVolts() const;

    // Per group, per position: the input with its thresholds.
    mutable std::array<std::vector<testsupply::Input>, kGroups> inputs;
    uint8_t analogOut[2] = {0, 0};
    bool fuel2400 = false;
    int16_t dpsFrequency = 0;
    int16_t dpsCounts[2] = {0, 0};
};
