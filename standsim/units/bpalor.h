#pragma once
// Simulated BPALOR unit: up to eight analog input lines that measure the stand's input voltage
// (the two series supply channels 0 and 1) or its shunt voltage (M1's external DAC), reported as
// raw 16-bit codes in object 0x6401.

#include "standsim/units/simunit.h"

#include <vector>

class SimBPALOR : public SimUnit
{
public:
    SimBPALOR(SimStand& stand, const QJsonObject& description);

    // One input line: what it measures and the stimulus that reads as its full scale.
    struct Line {
        enum Kind { Volts, Millivolts } kind = Volts;
        // Volts for a voltage line; millivolts of shunt voltage for a shunt or current-sensor line.
        double fullScale = 0;
    };
    // "V4500 A152.78 mV150": V a voltage line, mV a shunt line, A a current sensor (its full scale
    // given as shunt millivolts); entries that do not read are left out.
    static std::vector<Line> ParseLines(const QString& text);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    double InputVolts() const;
    double ShuntMillivolts() const;

    std::vector<Line> lines;
    // Scenario fault: lines (1-based) that always read 0 ("deadInputs").
    std::vector<int> deadLines;
};
