#pragma once
// The level-set pass of the logic-input testers (BJURTEN, BJURT): every line in turn is switched to
// the test supply and driven through a set of test voltages around the two thresholds; the line's
// logic state must read 0, 1, 1, 0 at the first four voltages (below, above, between from above, below:
// the hysteresis). One table per pass, with the result and parameter lines.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <functional>
#include <optional>
#include <vector>

namespace logiclevels {

// One set of thresholds and the test voltages applied in order.
struct LevelSet {
    int lower;
    int upper;
    std::vector<int> volts;
};

// What a tester gives the pass.
struct Rig {
    GenericAutotester* tester = nullptr;
    testpieces::Texts tr{nullptr};
    // The table's column of each judged line, after "Input".
    QStringList columns;
    // The lines switched in turn; firstLine may be 0 for a line that is switched but not judged.
    int firstLine = 1;
    // The thresholds go to the stand with the next parameter text.
    std::function<void(int lower, int upper)> setLevels;
    // Closes the line's switch and applies 0 V (then settles); false when a cancel cut the settle
    // wait short.
    std::function<bool(int line)> selectLine;
    // Applies a test voltage (then settles); false as above.
    std::function<bool(int volts)> applyVolts;
    // Reads the line's logic state after the values were read: nothing when the unit's answer
    // carries no readable state for it (which fails the check).
    std::function<std::optional<bool>(int line)> readLine;
};

// One row of a pass's table: the level's title ("Level at 40 V.") and each input's state.
struct LevelRow {
    QString title;
    QStringList states;
};

// The end of one pass of a logic level check, shared by every tester that checks its inputs' levels:
// the table (the header, a row per level, the "Result" row of the inputs' verdicts), then the result
// and parameter lines at the step's supply and the table. The pass's verdict: every input passed.
Verdict ReportPass(GenericAutotester* tester, const testpieces::Texts& tr, const ORVTableRow& header,
                const std::vector<LevelRow>& levels, const std::vector<bool>& inputPassed, int supplyVolts);

// The expected state at a level index: 0, 1, 1, 0 for indexes 0 to 3, nothing later.
std::optional<bool> Expected(int index);

// One pass over the lines 1 to columns.size() (and a line 0 when firstLine is 0, not judged), with
// its report; CutShort, with no table and no result lines, when a cancel cut a settle wait short.
Verdict TestLevels(const Rig& rig, const LevelSet& set, int supplyVolts);

} // namespace logiclevels
