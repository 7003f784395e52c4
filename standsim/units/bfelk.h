#pragma once
// Simulated BFELK unit: eight logic inputs with thresholds and hysteresis, two relays, four keys, two
// analog inputs fed by the stand's test supply and two analog outputs the stand can measure.

#include "standsim/units/bhumra.h"

#include <array>

class SimBFELK : public SimUnit
{
public:
    SimBFELK(SimStand& stand, const QJsonObject& description);

    static constexpr int kInputs = 8;
    // Analog counts: 255 stands for this many volts.
    static constexpr double kAnalogScale = 73.0;

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // The switch mask of the contact frame: bit 2k plus and 2k+1 minus of input k+1, then single
    // switches of the other terminals, bits 21 and 22 the analog outputs to the stand's measuring input.
    uint32_t SwitchMask() const;
    bool Switch(int bit) const { return (SwitchMask() >> bit & 1) != 0; }
    std::array<double, kInputs> InputVolts() const;
    double AnalogOutputVolts(int output) const;
    void Sample() const;

    mutable std::array<testsupply::Input, kInputs> inputs{};
    std::array<uint8_t, 2> analogOutputs{};
    std::array<uint8_t, 2> relays{};
    uint8_t keyByte = 0;
};
