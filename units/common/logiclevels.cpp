/*
 * Judges the hysteresis of logic inputs: TestLevels takes one line after another through a set's
 * voltages, compares the states with Expected and hands the collected states and verdicts to
 * ReportPass, which writes the table. Switching, driving and reading go through the rig's
 * callbacks, and one that reports a cut wait ends the pass with only its heading written.
 */
#include "units/common/logiclevels.h"

namespace logiclevels {

// With thresholds 15 and 25 and volts 10, 30, 20, 10 the states are 0, 1, 1, 0: at 20 the line
// keeps the 1 it got at 30.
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

Verdict ReportPass(GenericAutotester* tester, const testpieces::Texts& tr, const ORVTableRow& header,
                const std::vector<LevelRow>& levels, const std::vector<bool>& inputPassed, int supplyVolts)
{
    ORVTable table;
    table << header;
    for (const LevelRow& level : levels)
        table << (ORVTableRow{level.title} << level.states);
    ORVTableRow verdicts{tr("Result")};
    // One failed input fails the pass; with no inputs it passes.
    bool passed = true;
    for (bool inputOk : inputPassed) {
        verdicts << (inputOk ? tr("Passed") : tr("Failed"));
        passed = passed && inputOk;
    }
    table << verdicts;
    tester->ReportResult(passed, supplyVolts, true);
    tester->AddTable(table);
    return VerdictOf(passed);
}

Verdict TestLevels(const Rig& rig, const LevelSet& set, int supplyVolts)
{
    const testpieces::Texts& tr = rig.tr;
    rig.setLevels(set.lower, set.upper);
    rig.tester->AddResult(tr("Test for logic levels of ") + QString::number(set.lower) + tr(" and ")
                              + QString::number(set.upper) + tr(" volt"),
                          true);

    const int lines = rig.columns.size();
    // readings[level][line - 1]: "1", "0", or "-" for a state that could not be read.
    std::vector<QStringList> readings(set.volts.size(), QStringList());
    // The table is filled line by line, across its rows, so every cell must exist before its index
    // is assigned.
    for (QStringList& row : readings) {
        for (int i = 0; i < lines; ++i)
            row << QStringLiteral("0");
    }
    std::vector<bool> linePassed(static_cast<size_t>(lines), true);

    for (int line = rig.firstLine; line <= lines; ++line) {
        // A settle wait cut short by a cancel: no table, and the test ends without a verdict.
        if (!rig.selectLine(line))
            return Verdict::CutShort;
        for (size_t level = 0; level < set.volts.size(); ++level) {
            if (!rig.applyVolts(set.volts[level]))
                return Verdict::CutShort;
            const std::optional<bool> reading = rig.readLine(line);
            // Line 0 has no column and no verdict of its own.
            if (line < 1)
                continue;
            readings[level][line - 1] = reading ? (*reading ? QStringLiteral("1") : QStringLiteral("0"))
                                                : QStringLiteral("-");
            const std::optional<bool> expected = Expected(static_cast<int>(level));
            // An unreadable state fails the line at the first four voltages; at a later one it
            // shows as "-" without affecting the verdict.
            if (expected && (!reading || *reading != *expected)) {
                linePassed[static_cast<size_t>(line - 1)] = false;
            }
        }
    }

    std::vector<LevelRow> rows;
    for (size_t level = 0; level < set.volts.size(); ++level)
        rows.push_back({tr("Level at ") + QString::number(set.volts[level]) + tr(" V."), readings[level]});
    return ReportPass(rig.tester, tr, ORVTableRow{tr("Input")} << rig.columns, rows, linePassed, supplyVolts);
}

} // namespace logiclevels
