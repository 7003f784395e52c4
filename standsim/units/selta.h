#pragma once
// Simulated SELTA unit: the input groups the stand wires one at a time (discrete lines with their
// thresholds, two fuel sensors on RS-485, DPS pulses, the diesel frequency input, a 1-Wire sensor,
// three resistance inputs and four current sensors), answered in its objects and on M1's ADC.

#include "standsim/units/simunit.h"
#include "standsim/units/testsupply.h"

#include <array>

class SimM1;

class SimSELTA : public SimUnit
{
public:
    SimSELTA(SimStand& stand, const QJsonObject& description);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    void OnPulses(int16_t frequency, uint16_t count) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

    static constexpr int kLines = 13;

private:
    const SimM1* M1() const;
    // The voltage on discrete line n (1-13) of group A or B, as the stand's contacts feed it.
    double LineVolts(int n, bool groupB) const;
    // Samples the 13 lines of a group against the thresholds the stand wrote and gives the state mask.
    uint16_t LogicMask(bool groupB) const;
    uint8_t Threshold(uint16_t index, int n, uint8_t fallback) const;

    // Scenario: the system voltage ("systemVolts"), the fuel sensors that answer ("fuelSensors":
    // "AB"), the +9 V line ("fuelVolts"), the 1-Wire supply ("oneWireVolts"), a factor on the measured
    // DPS and sine frequencies ("frequencyScale"), how far the DPS counter moves in a burst
    // ("dpsCounterDrift"), errors added to the resistances in ohms ("resistanceError") and to the
    // current sensors in mA ("currentError"), and logic lines that never switch ("logicStuck").
    double systemVolts;
    QString fuelSensors;
    double fuelVolts;
    double oneWireVolts;
    double frequencyScale;
    int dpsCounterDrift;
    double resistanceError;
    double currentError;
    bool logicStuck;

    uint16_t dpsCounter = 0;
    mutable std::array<testsupply::Input, kLines> inputsA{};
    mutable std::array<testsupply::Input, kLines> inputsB{};
};
