// Simulated BGLIMB unit: eight 1-Wire lines, eight PS0 inputs with the unit's own thresholds,
// sixteen PS1 inputs with the thresholds the stand writes, two AS inputs and twelve DU1 keys.
// Scenario keys: "offlineWires", "deadPs0", "deadPs1", "deadAs", "deadKeys" (numbers from 1).
#include "standsim/units/glimtwin.h"

#include <memory>

namespace {

const SimGlimTwin::Table kTable = {
    8,
    {8, 0x2630, 2, 1000, 0x2631, 1000, 0x2660, 1, 2.0, 5.0, "deadPs0"},
    {16, 0x2840, 0, 100, 0x2820, 100, 0x2830, 2, 25.0, 45.0, "deadPs1"},
    12,
    0x2800,
    0x2810,
};

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimGlimTwin>(stand, description, kTable);
}

const bool registered = (RegisterSimUnitFamily("bglimb", &Create), true);

} // namespace
