// The TIVEN tests of the logic inputs: the ALSN direct voltage conversion and the logic levels of the
// discrete inputs.
#include "units/tiven/tiven_autotester.h"

#include "units/common/logiclevels.h"
#include "units/tiven/tiven_pieces.h"

#include <cmath>
#include <vector>

using namespace tiven;

namespace {

// Runs in parallel with kAlsnExpected, index by index: 30 V and 19 V must read as on and 13 V as
// off, so the input has to switch somewhere between 13 and 19 V.
constexpr uint kAlsnLevels[3] = {30, 19, 13};
constexpr bool kAlsnExpected[3] = {true, true, false};
// The index is also the bit number: input i is driven through bit i of alsnPlusMask and read back
// from bit i of alsnCode, so the order here must not change on its own.
const char* const kAlsnInputs[5] = {"+KR", "+BEL", "+ZEL", "+KG", "+GELT"};

// The logic input groups: letter, positions, the line entry that reaches each position (-1: none),
// the common line entry, and the socket prompted before the group (null: the previous group's).
struct InputGroup {
    char letter;
    int positions;
    // The value indexes lineStates. Slots past positions are filled with 0, which is a valid line
    // and not a gap, so loops must stop at positions: group C uses 6 of the 24 slots.
    int lines[24];
    int common;
    const char* socket;
};
const InputGroup kInputGroups[4] = {
    {'A', 24, {17, 4, 12, 15, 21, 9, 1, -1, 18, 6, 11, 13, 22, 7, 2, 19, 16, 5, 10, 14, -1, 8, 3, -1}, 0,
     QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M3(TIVEN X11-2,X5-1) to X11,X5 ")},
    {'B', 8, {17, 16, 15, 3, 0, 21, 19, 18}, 20, QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M3(TIVEN X5-2,X6) to X5,X6 ")},
    {'C', 6, {13, 12, -1, 8, 9, -1}, 22, nullptr},
    {'D', 18, {0, 3, 6, 9, 12, 15, 1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17}, 18, QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M3(TIVEN X11-1) to X11 ")},
};
// The first count levels are tested, and the last of them must be the one that reads 0. In the
// first pair 110 and 95 lie above 90 and expect 1, while 75 lies below 80 and expects 0. In the
// second, 18 expects 1 and 2 expects 0; its third entry is filler.
struct ThresholdPair {
    int low;
    int high;
    int levels[3];
    uint count;
};
constexpr ThresholdPair kPairs[2] = {{80, 90, {110, 95, 75}, 3}, {5, 15, {18, 2, 0}, 2}};

QString Bit(double reading)
{
    // NaN has to be caught first: it compares unequal to 0.0 and would otherwise be shown as "1".
    if (std::isnan(reading))
        return QStringLiteral("-");
    return reading != 0.0 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// ---- ALSN direct voltage conversion ----

bool TIVEN_autotester::TTestAlsnLogicLevels::Run()
{
    TIVEN_autotester* tester = Tester();
    tester->testLoadIndex = 20;
    tester->PromptSocket(QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M3(TIVEN X4) to X4 "));
    bool passed = true;
    // The lambda's return value steers the loop: false ends it early, and goOn carries that to
    // FinishOverall. A failed step only clears passed, so the remaining supply steps still run.
    const bool goOn = testpieces::ForEachSupplyStep(
        tester, Loop(tester, 15000, false), [&](const testpieces::SupplyStep& step) {
            testpieces::StepStatusLine(tester, Tr, step.volts);
            if (tester->IsCancelled())
                return false;
            // A wait that a cancel cut short left no table: the test ends without a verdict.
            if (!KeepVerdict(TestLevels(kAlsnLevels, static_cast<uint>(step.volts)), &passed))
                return false;
            // Steps 1, 2 and 3 give 11, 44 and 77. The formula needs step numbers from 1 up, since
            // 0 would turn negative and wrap in the cast.
            tester->subProgress = static_cast<uint>(33 * step.number - 22);
            tester->RefreshProgress();
            return true;
        });
    return testpieces::FinishOverall(tester, this, Tr, goOn, passed);
}

// Drives one input at a time at each level and compares its bit with kAlsnExpected. An input
// passes only if it is right at all three levels. volts does not affect the measurement; it is
// handed on to the report.
Verdict TIVEN_autotester::TTestAlsnLogicLevels::TestLevels(const uint levels[3], uint volts)
{
    TIVEN_autotester* tester = Tester();
    ORVTableRow header{Tr("Input name")};
    for (const char* input : kAlsnInputs)
        header << QLatin1String(input);
    double readings[3][5];
    std::vector<bool> inputPassed(5, true);
    for (int level = 0; level < 3; ++level) {
        // Each level starts from rest, with zero voltage and no plus input selected. The plus
        // inputs take bits 0 to 4, so the minus mask 32, bit 5, does not overlap them. Here a
        // voltage change is sent with 0 as first argument and a mask change with 1.
        tester->alsnTestVoltage = 0;
        tester->SetTestParameters(0, GroupAlsn);
        tester->alsnPlusMask = 0;
        tester->alsnMinusMask = 32;
        tester->SetTestParameters(1, GroupAlsn);
        if (!tester->Sleep(1000))
            return Verdict::CutShort;
        for (int input = 0; input < 5; ++input) {
            tester->alsnTestVoltage = static_cast<int>(levels[level]);
            tester->SetTestParameters(0, GroupAlsn);
            if (!tester->Sleep(1000))
                return Verdict::CutShort;
            // Selects a single input, for instance 8 for input 3, "+KG". The voltage was sent and
            // given time to settle before this.
            tester->alsnPlusMask = static_cast<uint8_t>(1u << input);
            tester->SetTestParameters(1, GroupAlsn);
            if (!tester->Sleep(1000))
                return Verdict::CutShort;
            const bool read = tester->ReadTestValues();
            // The shift binds tighter than the mask, so this takes bit number input of alsnCode: a
            // code of 8 gives 1 for input 3 and 0 for the others.
            readings[level][input] = Reading(read, (tester->alsnCode >> input & 1u) != 0 ? 1.0 : 0.0);
            // The plus input is released before the next one is selected, so that two are not
            // driven together.
            tester->alsnPlusMask = 0;
            tester->SetTestParameters(1, GroupAlsn);
            if (!tester->Sleep(1000))
                return Verdict::CutShort;
            // The check of read is needed because a failed reading is NaN, which counts as unequal
            // to 0.0 and would pass wherever 1 is expected.
            if (!read || (readings[level][input] != 0.0) != kAlsnExpected[level])
                inputPassed[size_t(input)] = false;
        }
    }
    std::vector<logiclevels::LevelRow> rows;
    for (int level = 0; level < 3; ++level) {
        QStringList states;
        for (const double reading : readings[level])
            states << Bit(reading);
        rows.push_back({Tr("Level at ") + QString::number(levels[level]) + Tr(" V."), states});
    }
    return logiclevels::ReportPass(tester, Tr, header, rows, inputPassed, static_cast<int>(volts));
}

// ---- logic levels of the discrete inputs ----

bool TIVEN_autotester::TTestLogicLevels::Run()
{
    TIVEN_autotester* tester = Tester();
    tester->testLoadIndex = 18;
    bool passed = true;
    for (int g = 0; g < 4; ++g) {
        // Input group A always runs; B, C and D with the option as it stands when they come up.
        if (g > 0 && !tester->testAllLogicLevels.selected)
            continue;
        const InputGroup& group = kInputGroups[g];
        if (group.socket != nullptr)
            tester->PromptSocket(group.socket);
        const bool goOn = testpieces::ForEachSupplyStep(
            tester, Loop(tester, 15000, false), [&](const testpieces::SupplyStep& step) {
                tester->AddStatus(Tr("Group: ") + QLatin1Char(group.letter) + QStringLiteral(". ")
                                                       + Tr("Test at supply voltage of ") + QString::number(step.volts)
                                                       + Tr(" volt") + QStringLiteral("."),
                                                   true);
                if (tester->IsCancelled())
                    return false;
                for (int pair = 0; pair < 2; ++pair) {
                    // The thresholds must be stored before the call: TestThresholdPair takes them
                    // from the tester, both for its heading and for what it sends.
                    tester->logicLowThreshold = kPairs[pair].low;
                    tester->logicHighThreshold = kPairs[pair].high;
                    if (!KeepVerdict(TestThresholdPair(g, kPairs[pair].levels, static_cast<uint>(step.volts),
                                                       kPairs[pair].count),
                                     &passed))
                        return false;
                    tester->subProgress = static_cast<uint>(50 * step.number - (pair == 0 ? 25 : 0));
                    tester->RefreshProgress();
                }
                return true;
            });
        // A cancelled group leaves here, so FinishOverall is reached only after a full run and can
        // be given a constant true.
        if (!goOn)
            return false;
    }
    return testpieces::FinishOverall(tester, this, Tr, true, passed);
}

// Expects 1 at the leading levels and 0 at the last, so levels must be ordered with the low one at
// the end and hold at least levelCount entries. Unlike the ALSN test, it takes one input through
// its levels before connecting the next.
Verdict TIVEN_autotester::TTestLogicLevels::TestThresholdPair(int inputGroup, const int* levels, uint volts,
                                                           uint levelCount)
{
    // These bounds protect the group table and the three rows of readings. The answer is Failed
    // and not CutShort, so a bad argument counts as a failed test, not as a cancel.
    if (inputGroup < 0 || inputGroup > 3 || levelCount == 0 || levelCount > 3)
        return Verdict::Failed;
    TIVEN_autotester* tester = Tester();
    const InputGroup& group = kInputGroups[inputGroup];
    // Same order as kInputGroups. These are pointers, not copies, so the bits seen after a reading
    // are those the tester holds at that moment.
    const bool* const bitsOf[4] = {tester->inputBitsA, tester->inputBitsB, tester->inputBitsC, tester->inputBitsD};
    tester->AddResult(Tr("Test for logic levels of ") + QString::number(tester->logicLowThreshold) + Tr(" and ")
                          + QString::number(tester->logicHighThreshold) + Tr(" volt"),
                      true);
    ORVTableRow header{Tr("Input")};
    for (int p = 0; p < group.positions; ++p) {
        // Names keep the position number although gaps are left out: group C gets IN1C, IN2C, IN4C
        // and IN5C.
        if (group.lines[p] >= 0)
            header << QStringLiteral("IN") + QString::number(p + 1) + QLatin1Char(group.letter);
    }

    // The flag is up for this one send, made at zero voltage, and is lowered at once so that the
    // later sends of the test go out without it.
    tester->sendLogicThresholds = true;
    tester->testVoltage = 0;
    tester->SetTestParameters(0, GroupDiscrete);
    tester->sendLogicThresholds = false;

    // readings[level][position]; no value where the reading failed.
    double readings[3][24];
    bool inputPassed[24];
    for (int p = 0; p < group.positions; ++p) {
        inputPassed[p] = true;
        // The readings of a skipped position stay uninitialised, so later loops must apply the
        // same test before they touch them.
        if (group.lines[p] < 0)
            continue;
        // The voltage goes to zero before the lines are switched over from the previous input.
        tester->testVoltage = 0;
        tester->SetTestParameters(0, GroupDiscrete);
        // A cut wait leaves no table, and the test ends without a verdict.
        if (!tester->Sleep(500))
            return Verdict::CutShort;
        tester->ClearLineStates();
        tester->lineStates[group.lines[p]] = 1;
        tester->lineStates[group.common] = 2;
        tester->SetTestParameters(1, GroupDiscrete);
        if (!tester->Sleep(500))
            return Verdict::CutShort;
        for (uint level = 0; level < levelCount; ++level) {
            tester->testVoltage = levels[level];
            tester->SetTestParameters(0, GroupDiscrete);
            if (!tester->Sleep(500))
                return Verdict::CutShort;
            const bool read = tester->ReadTestValues();
            readings[level][p] = Reading(read, bitsOf[inputGroup][p] ? 1.0 : 0.0);
            // 1 expected at every level but the last, 0 at the last.
            const bool expected = level + 1 < levelCount;
            if (!read || (readings[level][p] != 0.0) != expected)
                inputPassed[p] = false;
        }
    }

    // The positions without a line have no column.
    std::vector<logiclevels::LevelRow> rows;
    for (uint level = 0; level < levelCount; ++level) {
        QStringList states;
        for (int p = 0; p < group.positions; ++p) {
            if (group.lines[p] >= 0)
                states << Bit(readings[level][p]);
        }
        rows.push_back({QString::number(levels[level]) + Tr(" V."), states});
    }
    // Packs the verdicts in the order of the header, so that index i belongs to the i-th input
    // column and not to position i.
    std::vector<bool> linePassed;
    for (int p = 0; p < group.positions; ++p) {
        if (group.lines[p] >= 0)
            linePassed.push_back(inputPassed[p]);
    }
    return logiclevels::ReportPass(tester, Tr, header, rows, linePassed, static_cast<int>(volts));
}
