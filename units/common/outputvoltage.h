#pragma once
// The output voltage test of the supply-unit testers (BDREVK, BKORD): at the low and high input
// voltage (with the range option) and the normal one, the unit's output, rounded up to whole volts,
// must lie within its limits, without load or under load.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <functional>
#include <optional>

namespace outputvoltage {

struct Row {
    // Input volts of steps 1 (low), 2 (high) and 3 (normal); 1 and 2 run only with the range option.
    int volts[3];
    int lower;
    int upper;
    // The supply voltage the result lines name.
    int reportVolts;
};

// The unit's output rounded up to whole volts; nothing for a reading that is no number.
std::optional<long> RoundedUp(const std::optional<double>& volts);

// apply(volts) powers the unit at a step's input and applies the step's load; read() gives the
// output after the settle time (nothing when the answer carries no number, which fails the step).
// Sets the activity's status, writes the result lines and the table; returns the verdict.
bool Run(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
         const GenericAutotester::GenericAutotestActivity* rangeOption, const testpieces::Texts& tr, const Row& row,
         const std::function<void(int volts)>& apply, const std::function<std::optional<double>()>& read);

} // namespace outputvoltage
