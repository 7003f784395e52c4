#pragma once
// What the files of the TIVEN tester share: the translation context, the connection groups, how a
// reading is shown, and the supply-step loop of its tests.

#include "units/tiven/tiven_autotester.h"

#include <QString>

#include <cmath>
#include <limits>

namespace tiven {

inline const testpieces::Texts Tr{"TIVEN_autotester"};

// Connection groups.
enum Group : uint {
    GroupDps = 4,
    GroupAnalog = 5,
    GroupDiscrete = 6,
    GroupAlsn = 7,
    GroupSine = 8,
    GroupLdatLow = 9,
    GroupLdatHigh = 10,
    GroupFuel1 = 11,
    GroupFuel2 = 12,
};

inline const double kNoValue = std::numeric_limits<double>::quiet_NaN();

inline QString G6(double value)
{
    return QString::number(value, 'g', 6);
}

// A reading with its decimals, or "-" where there was none.
inline QString Fixed(double value, int decimals)
{
    return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', decimals);
}

// A reading of a value field, or no value when the reading failed.
inline double Reading(bool read, double value)
{
    return read ? value : kNoValue;
}

inline testpieces::SupplyLoop Loop(const TIVEN_autotester* tester, uint settleMs, bool stepProgress = true)
{
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.settleMs = settleMs;
    loop.stepProgress = stepProgress;
    return loop;
}

} // namespace tiven
