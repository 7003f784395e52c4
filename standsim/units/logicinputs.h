#pragma once
// Simulated logic-input units (BJURTEN, BJURT, BPERVA): inputs with two thresholds and hysteresis,
// each fed from the stand's test supply through the "+" contact of the stand line it is wired to,
// and a logic word that packs the input states as the family does.

#include "standsim/units/simunit.h"
#include "standsim/units/testsupply.h"

#include <array>
#include <vector>

class SimLogicInputs : public SimUnit
{
public:
    static constexpr int kMaxInputs = 16;

    // How a family packs its logic word into objects.
    enum class Packing {
        TwoBytes6000,  // 0x6000/1 bits 0-7, 0x6000/2 bits 8-15
        SevenBits6000, // 0x6000/1 bits 0-6, 0x6000/2 bits 7-13
        Word6100,      // 0x6100/1, two bytes, low first
    };
    struct Family {
        int inputs;
        double scale;
        Packing packing;
    };

    // wiring: for each bit of the logic word, the stand line (1-24) whose contact feeds it, 0 for none.
    SimLogicInputs(SimStand& stand, const QJsonObject& description, const Family& family, std::vector<int> wiring);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // The voltage at input n (1 = bit 0) as the contacts make it.
    double InputVolts(int n) const;
    void Sample() const;
    uint32_t LogicWord() const;

    Family family;
    std::vector<int> wiring;
    mutable std::array<testsupply::Input, kMaxInputs> inputs{};
    // Scenario faults: inputs (by number) that always read 0 ("deadInputs") or lose their
    // hysteresis ("noHysteresis").
    std::vector<int> deadInputs;
    std::vector<int> noHysteresis;
};
