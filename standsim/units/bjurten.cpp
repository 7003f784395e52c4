// Simulated BJURTEN unit: 16 logic inputs, input n on stand line n (standsim/units/logicinputs.h).
#include "standsim/units/logicinputs.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    std::vector<int> wiring;
    for (int line = 1; line <= 16; ++line)
        wiring.push_back(line);
    return std::make_unique<SimLogicInputs>(stand, description,
                                            SimLogicInputs::Family{16, 90.0, SimLogicInputs::Packing::TwoBytes6000},
                                            wiring);
}

const bool registered = (RegisterSimUnitFamily("bjurten", &Create), true);

} // namespace
