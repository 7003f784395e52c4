// Simulated BGLIMD unit: four 1-Wire lines, twelve PS0 inputs with the thresholds the stand writes,
// two AS inputs and four DU1 keys.
// Scenario keys: "offlineWires", "deadPs0", "deadAs", "deadKeys" (numbers from 1).
#include "standsim/units/glimtwin.h"

#include <memory>

namespace {

const SimGlimTwin::Table kTable = {
    4,
    {12, 0x2630, 2, 1000, 0x2660, 1000, 0x2670, 2, 2.0, 5.0, "deadPs0"},
    {},
    4,
    0x2680,
    0x2690,
};

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimGlimTwin>(stand, description, kTable);
}

const bool registered = (RegisterSimUnitFamily("bglimd", &Create), true);

} // namespace
