#pragma once
// Simulated BHUMRA unit: 24 input lines with two thresholds and hysteresis, three relays and twelve
// keys, fed by the stand's test supply through its contacts and load (the readings of
// standsim/units/testsupply.h).

#include "standsim/units/simunit.h"
#include "standsim/units/testsupply.h"

#include <QString>

#include <array>
#include <vector>

class SimBHUMRA : public SimUnit
{
public:
    SimBHUMRA(SimStand& stand, const QJsonObject& description);

    static constexpr int kLines = 24;

    // One key of the unit's wiring: with its relay on it connects line from to line to. The output reads
    // as the four digits give it (key off and on with UVS, then without), as the unit's model wires it.
    struct Key {
        int key = 0;
        int from = 0;
        int to = 0;
        bool offUvs = false, onUvs = false, offNoUvs = false, onNoUvs = false;
    };
    // Parses "K1 1-2 01/00; K2 1-4 01/00"; entries that do not read are left out.
    static std::vector<Key> ParseKeys(const QString& text);

    QByteArray ReadObject(uint16_t index, uint8_t sub) const override;
    bool WriteObject(uint16_t index, uint8_t sub, const QByteArray& value) override;
    bool StandInput(uint8_t address, int channel, double* value) const override;

private:
    // The voltage of every line (index 0 for W1) as the contacts and the keys make it.
    std::array<double, kLines> LineVolts() const;
    // The inputs sample their lines; the unit does so whenever it is asked anything.
    void Sample() const;
    // Scenario fault: inputs that lose their hysteresis ("noHysteresis").
    void DropHysteresis() const;

    std::vector<Key> keys;
    mutable std::array<testsupply::Input, kLines> inputs{};
    uint8_t relays = 0;
    uint16_t keyWord = 0;
};
