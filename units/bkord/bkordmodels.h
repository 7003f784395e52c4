#pragma once
// The BKORD models' own values, one table for the window and the tester.

#include <QtGlobal>

namespace bkord {

// Per model: highest, normal and lowest input voltage (the window's box ranges to the highest), the
// power test's current limit, the load of the under-load test, and whether the model is a supply only
// (its window hides the interface tests).
struct Model {
    uint model; // 0: any other
    int maxVoltage, normalVoltage, minVoltage;
    uint currentLimitMa;
    int loadUnderLoad;
    bool powerOnly;
};

// The row of that model number, the last ("any other") when none is its own.
inline const Model& ModelOf(uint model)
{
    static const Model kModels[] = {
        {51, 145, 110, 35, 1250, 9, true},
        {52, 170, 75, 40, 1000, 13, true},
        {0, 90, 50, 35, 2000, 7, false},
    };
    for (const Model& entry : kModels) {
        if (entry.model == model)
            return entry;
    }
    return kModels[sizeof kModels / sizeof kModels[0] - 1];
}

} // namespace bkord
