#include "units/common/logiclevels.h"

namespace logiclevels {

std::optional<bool> Expected(int index)
{
    switch (index) {
    case 0: return false;
    case 1:
    case 2: return true;
    case 3: return false;
    default: return std::nullopt;
    }
}

bool TestLevels(const Rig& rig, const LevelSet& set, int supplyVolts, bool* cancelled)
{
    *cancelled = false;
    const testpieces::Texts& tr = rig.tr;
    rig.setLevels(set.lower, set.upper);
    rig.tester->AddResult(tr("Test for logic levels of ") + QString::number(set.lower) + tr(" and ")
                              + QString::number(set.upper) + tr(" volt"),
                          true);

    const int lines = rig.columns.size();
    // readings[level][line - 1]: "1", "0", or "-" for a state that could not be read.
    std::vector<QStringList> readings(set.volts.size(), QStringList());
    for (QStringList& row : readings) {
        for (int i = 0; i < lines; ++i)
            row << QStringLiteral("0");
    }
    std::vector<bool> linePassed(static_cast<size_t>(lines), true);
    bool result = true;

    for (int line = rig.firstLine; line <= lines; ++line) {
        // A settle wait cut short by a cancel: no table, and the test ends without a verdict.
        if (!rig.selectLine(line)) {
            *cancelled = true;
            return false;
        }
        for (size_t level = 0; level < set.volts.size(); ++level) {
            if (rig.tester->IsCancelled() || !rig.applyVolts(set.volts[level])) {
                *cancelled = true;
                return false;
            }
            const std::optional<bool> reading = rig.readLine(line);
            // Line 0 has no column and no verdict of its own.
            if (line < 1)
                continue;
            readings[level][line - 1] = reading ? (*reading ? QStringLiteral("1") : QStringLiteral("0"))
                                                : QStringLiteral("-");
            const std::optional<bool> expected = Expected(static_cast<int>(level));
            if (expected && (!reading || *reading != *expected)) {
                linePassed[static_cast<size_t>(line - 1)] = false;
                result = false;
            }
        }
    }

    ORVTable table;
    table << (ORVTableRow{tr("Input")} << rig.columns);
    for (size_t level = 0; level < set.volts.size(); ++level)
        table << (ORVTableRow{tr("Level at ") + QString::number(set.volts[level]) + tr(" V.")} << readings[level]);
    ORVTableRow verdicts{tr("Result")};
    for (bool passed : linePassed)
        verdicts << (passed ? tr("Passed") : tr("Failed"));
    table << verdicts;
    rig.tester->ReportResult(result, supplyVolts, true);
    emit rig.tester->TestTableAdded(table);
    return result;
}

} // namespace logiclevels
