#pragma once
// Simulated BSOMAR unit: three current loop inputs, discrete inputs IN1A-IN8A, IN1B-IN6B and
// IN1C-IN6C with thresholds on the stand's contact lines, and key outputs that work only with the
// UVS present and IN8A high, fed by the stand's test supply (standsim/units/testsupply.h).

#include "standsim/units/simunit.h"
#include "standsim/units/testsupply.h"

#include <array>

class SimBSOMAR : public SimUnit
{
public:
    SimBSOMAR(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;
    void OnStandCommand() override { Sample(); }

    // The inputs in the order IN1A-IN8A, IN1B-IN6B, IN1C-IN6C.
    static constexpr int kInputs = 20;

private:
    void Sample() const;
    // The three state bytes (A, B, C) with the key outputs that drive some of them.
    std::array<uint8_t, 3> States() const;
    bool Dead(int input) const;
    double LoopCurrent(int input) const;
    // "loopErrorMa": what the unit's loop current reading is off by.
    double LoopErrorMilliamps() const;

    mutable std::array<testsupply::Input, kInputs> inputs{};
    uint32_t keyWord = 0;
    uint8_t trigger = 0;
};
