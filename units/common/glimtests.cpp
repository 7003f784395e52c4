/*
 * Runs the input tests of the twins: each one sends parameters to the stand, waits, reads the
 * values back and judges them at each supply step. The tester object is the shared state: a test
 * sets its level, load and mask fields, SetTestParameters sends them, and ReadTestValues
 * overwrites the readings the test then looks at. Within a step the supply set goes out before the
 * contact set, and a reading follows only after a wait. A wait cut short yields CutShort, which
 * passes up through the step loop and ends the test with no status or summary.
 */
#include "units/common/glimtests.h"

#include "operations/operationorv.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using glimtests::GroupRow;

namespace {

// The source level and the load of the key checks, and the key voltage under which a key reads closed.
constexpr int kKeySourceLevel = 50;
// Used by the logic level and isolated key checks; KeyCheck takes its load code from its row.
constexpr int kKeyLoadCode = 13;
constexpr double kClosedBelowVolts = 10.0;
constexpr int kWireSourceLevel = 10;
constexpr int kWireLoadCode = 26;
constexpr double kWireMinVolts = 4.8;
constexpr int kAsSourceLevel = 10;
// An AS input may be off by a tenth of the 20 mA scale.
constexpr double kAsScaleMa = 20.0;
constexpr double kAsTolerance = 0.1;
// The isolated keys check's count when the text carries none.
constexpr uint kDefaultCount = 3;

QString Bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString Number(int value)
{
    return QString::number(value);
}

} // namespace

// The layout is kept by reference, not copied, so the table passed in must outlive the tester.
GlimTwinTester::GlimTwinTester(const QString& deviceName, const QString& serial, QObject* parent,
                               const glimtests::Layout& groups, const char* context)
    : GenericAutotester(deviceName, serial, parent, QString())
    , layout(groups)
    , tr{context}
{
}

// Field 0 is the group, field 1 the source current and field 2 the key voltage; the meaning of the
// rest depends on the group's kind. Nothing is cleared first, so after a short text a caller still
// sees the previous readings.
void GlimTwinTester::ReadTestValues()
{
    // "V0": the values without the per-input voltages.
    operation->SetAnswerText(QStringLiteral("V0"));
    // The answer text holds the request before this call and the stand's reply after it, so the
    // three calls must stay in this order.
    operation->GetTestValues();
    const QString text = operation->GetAnswerText();
    qDebug() << "values" << text;
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.isEmpty())
        return;
    const uint group = fields[0].toUInt();
    if (fields.size() > 1)
        sourceCurrent = fields[1].toDouble();
    if (fields.size() > 2)
        keyVoltage = fields[2].toDouble();
    // The current and key voltage above are kept even when the group is unknown; only the fields
    // that depend on the kind are dropped.
    if (group >= uint(layout.groupCount))
        return;
    const GroupRow& row = layout.groups[group];
    // The row's count is cut to the array size, since it bounds the indexes written below.
    const int count = std::min(row.count, row.kind == GroupRow::Wire ? kMaxWireLines : kMaxInputs);
    for (int i = 3; i < fields.size(); ++i) {
        const QString& field = fields[i];
        switch (row.kind) {
        case GroupRow::Wire:
            // Voltages come first, then one sensor field per line. With count 2, fields 3 and 4
            // are voltages and fields 5 and 6 sensor states; further fields are ignored. A sensor
            // field other than "ERR" counts as online.
            if (i - 3 < count)
                wireVoltage[i - 3] = field.toDouble();
            else if (i - 3 - count < count)
                wireOnline[i - 3 - count] = field != QLatin1String("ERR");
            break;
        case GroupRow::Inputs:
            if (i == 3) {
                // One decimal word carries the inputs, lowest bit first: 5 sets inputs 0 and 2 and
                // clears the others up to count.
                const uint states = field.toUInt();
                for (int k = 0; k < count; ++k)
                    inputState[k] = (states >> k & 1) != 0;
            }
            break;
        case GroupRow::As:
            if (i <= 4)
                asCurrent[i - 3] = field.toDouble();
            break;
        case GroupRow::Keys:
            // Only the presence of field 4 matters here; the state itself comes from the key
            // voltage in field 2, so 9.9 reads closed and 10.0 open. A text that ends earlier
            // leaves keyClosed unchanged.
            if (i == 4)
                keyClosed = keyVoltage < kClosedBelowVolts;
            else if (i == 5)
                shortCircuitFlags = field.toUInt();
            break;
        }
    }
}

// The text is the set number, the group and then the values of that set, separated by spaces. For
// an inputs group 2 with source 10, load 13, high level 7 and low level 3, set 0 begins "0 2 10 13
// 7 3". The callers do the waiting after it.
void GlimTwinTester::SetTestParameters(uint setNumber, uint group)
{
    qDebug() << "Param group selected" << group;
    if (group >= uint(layout.groupCount))
        return;
    const GroupRow::Kind kind = layout.groups[group].kind;
    QString text = QString::number(setNumber) + QLatin1Char(' ') + QString::number(group) + QLatin1Char(' ');
    auto append = [&text](long long value) { text += QString::number(value) + QLatin1Char(' '); };
    if (setNumber == 0) {
        append(sourceLevel);
        append(loadCode);
        if (kind == GroupRow::Inputs) {
            append(logicHighLevel);
            append(logicLowLevel);
        }
    } else if (setNumber == 1) {
        // A 1-Wire group has no contact mask, so its set 1 consists of the set number and the
        // group alone.
        if (kind == GroupRow::Inputs || kind == GroupRow::As)
            append(inputMask);
        else if (kind == GroupRow::Keys)
            append(keyMask);
    } else if (kind == GroupRow::Inputs) {
        append(inputMask);
    }
    operation->SetParameters(text + QLatin1Char(' '));
}

bool GlimTwinTester::ForEachStep(const glimtests::StepLoop& loop,
                                 const std::function<bool(const testpieces::SupplyStep&)>& body)
{
    testpieces::SupplyLoop supply;
    supply.rangeOption = rangeOption;
    // The tests write subProgress themselves after each step, so the loop's own step progress
    // stays off.
    supply.stepProgress = false;
    supply.settleMs = loop.settleMs;
    // A flag, not step.number, picks the step that reads the identity, so it happens once, on
    // whichever step runs first.
    bool first = true;
    return testpieces::ForEachSupplyStep(this, supply, [&](const testpieces::SupplyStep& step) {
        if (first && loop.identityAtFirstStep)
            operation->ReadCanDeviceInfo(unitNodeId);
        first = false;
        AddStatus(tr("Test at supply voltage of ") + QString::number(step.volts) + tr(" volt")
                                       + QStringLiteral("."),
                                   true);
        return body(step);
    });
}

bool GlimTwinTester::RunSteps(
    GenericAutotestActivity* activity, const glimtests::StepLoop& loop,
    const std::function<Verdict(const testpieces::SupplyStep&, ORVTable&)>& measure)
{
    bool passed = true;
    const bool finished = ForEachStep(loop, [&](const testpieces::SupplyStep& step) {
        ORVTable table;
        const Verdict verdict = measure(step, table);
        // A cut step leaves here, before the report, so a half-measured table is not shown.
        if (!KeepVerdict(verdict, &passed))
            return false;
        ReportResult(verdict == Verdict::Passed, step.volts, true);
        AddTable(table);
        subProgress = static_cast<uint>(33 * step.number);
        RefreshProgress();
        return true;
    });
    // Finish is skipped when the loop was cut short, so the activity's status is left as it was
    // and no summary line appears.
    return finished && Finish(activity, passed);
}

void GlimTwinTester::ListActivities(GenericAutotestActivity* power, GenericAutotestActivity* can,
                                    std::initializer_list<Listed> tests, GenericAutotestActivity* range,
                                    GenericAutotestActivity* simple)
{
    // Both options are kept as pointers as well as listed, because the supply steps and
    // DetectLevels look at them while a test runs.
    rangeOption = range;
    simpleOption = simple;
    activities.clear();
    activities << power << can;
    for (const Listed& test : tests) {
        test.activity->name = tr(test.title);
        activities << test.activity;
    }
    activities << range << simple;
}

bool GlimTwinTester::Finish(GenericAutotestActivity* activity, bool passed)
{
    // Status 0 means passed and 1 failed. A failed test still returns true, since false is kept
    // for a test that was cut short.
    activity->status = passed ? 0 : 1;
    ReportTestSummary(passed);
    return true;
}

namespace glimtests {

// Taking a GlimTwinTester here is what makes the static_cast in Tester() valid; owner must not be
// set to another kind of tester.
Activity::Activity(GlimTwinTester* tester)
{
    owner = tester;
}

// ---- 1-Wire lines ----

WireCheck::WireCheck(GlimTwinTester* tester, const Row& wireRow)
    : Activity(tester)
    , row(wireRow)
{
}

bool WireCheck::Run()
{
    GlimTwinTester* t = Tester();
    // Texts go through the tester's tr, so they are looked up in the family's translation context.
    const testpieces::Texts& tr = t->tr;
    const int lines = std::min(row.lines, int(GlimTwinTester::kMaxWireLines));
    return t->RunSteps(this, row.loop, [&](const testpieces::SupplyStep&, ORVTable& table) -> Verdict {
        ORVTableRow header{tr("Input")};
        for (int n = 1; n <= lines; ++n)
            header << QStringLiteral("1W-") + Number(n);
        table << header;
        // The group number 0 is fixed below, so a family that sets selectGroup must have its
        // 1-Wire group first in its layout. Without selectGroup the reading relies on the unit
        // already being in that group.
        if (row.selectGroup) {
            t->sourceLevel = kWireSourceLevel;
            t->loadCode = kWireLoadCode;
            t->SetTestParameters(0, 0);
            if (!t->Sleep(5000))
                return Verdict::CutShort;
            t->SetTestParameters(1, 0);
            if (!t->Sleep(5000))
                return Verdict::CutShort;
        }
        t->ReadTestValues();
        ORVTableRow voltage{tr("Voltage")};
        ORVTableRow state{tr("State")};
        ORVTableRow result{tr("Result")};
        bool stepPassed = true;
        for (int n = 0; n < lines; ++n) {
            voltage << QString::number(t->wireVoltage[n], 'f', 1);
            state << (t->wireOnline[n] ? tr("Online") : tr("Offline"));
            // The unrounded voltage is compared, while the table shows one decimal: 4.76 is
            // printed as 4.8 and still fails.
            const bool lineOk = t->wireVoltage[n] >= kWireMinVolts && t->wireOnline[n];
            result << (lineOk ? tr("Passed") : tr("Failed"));
            stepPassed = stepPassed && lineOk;
        }
        table << voltage << state << result;
        return VerdictOf(stepPassed);
    });
}

// ---- AS current inputs ----

AsCheck::AsCheck(GlimTwinTester* tester, const Row& asRow)
    : Activity(tester)
    , row(asRow)
{
}

bool AsCheck::Run()
{
    GlimTwinTester* t = Tester();
    const testpieces::Texts& tr = t->tr;
    return t->RunSteps(this, row.loop, [&](const testpieces::SupplyStep&, ORVTable& table) -> Verdict {
        if (t->IsCancelled())
            return Verdict::CutShort;
        bool inputOk[2] = {true, true};
        table << ORVTableRow{tr("Input"), QStringLiteral("AS-1"), QStringLiteral("AS-2")};
        t->sourceLevel = kAsSourceLevel;
        t->loadCode = row.loadCode;
        t->SetTestParameters(0, uint(row.group));
        if (!t->Sleep(10000))
            return Verdict::CutShort;
        t->ReadTestValues();
        // The reference is the level commanded, not the sourceCurrent that the stand reports.
        const double fed = t->sourceLevel;
        const QString fedCell = QString::number(fed, 'f', 1) + tr(" mA");
        table << ORVTableRow{tr("Currents fed"), fedCell, fedCell};
        ORVTableRow measured{tr("Measured currents")};
        for (int k = 0; k < 2; ++k) {
            // One input is connected at a time: mask 1 for AS-1, then mask 2 for AS-2. Its current
            // is used right after the reading, because the next reading can overwrite both
            // entries.
            t->inputMask = 1u << k;
            t->SetTestParameters(1, uint(row.group));
            if (!t->Sleep(5000))
                return Verdict::CutShort;
            t->ReadTestValues();
            measured << QString::number(t->asCurrent[k], 'f', 1) + tr(" mA");
            // The limit is a share of the full scale, not of the current fed: 0.1 x 20 is 2 mA, so
            // with 10 mA fed a reading from 8 to 12 mA passes.
            if (std::fabs(fed - t->asCurrent[k]) / kAsScaleMa > kAsTolerance)
                inputOk[k] = false;
        }
        table << measured;
        table << ORVTableRow{tr("Result"), inputOk[0] ? tr("Passed") : tr("Failed"),
                             inputOk[1] ? tr("Passed") : tr("Failed")};
        return VerdictOf(inputOk[0] && inputOk[1]);
    });
}

// ---- logic levels ----

LogicLevels::LogicLevels(GlimTwinTester* tester, const Row& levelsRow)
    : Activity(tester)
    , row(levelsRow)
{
}

bool LogicLevels::Run()
{
    GlimTwinTester* t = Tester();
    t->loadCode = kKeyLoadCode;
    bool passed = true;
    // This test uses ForEachStep directly and not RunSteps, because Detect reports the step's
    // result and table itself; going through RunSteps would report them twice.
    const bool finished = t->ForEachStep(row.loop, [&](const testpieces::SupplyStep& step) {
        if (t->IsCancelled())
            return false;
        // SetTestParameters sends both thresholds with each supply set of an inputs group, so they
        // must be in place before Detect starts.
        t->logicLowLevel = row.lowLevel;
        t->logicHighLevel = row.highLevel;
        if (!KeepVerdict(DetectLevels(row.levels, step.volts), &passed))
            return false;
        t->subProgress = static_cast<uint>(row.progressPerStep * step.number + row.progressOffset);
        t->RefreshProgress();
        return true;
    });
    return finished && t->Finish(this, passed);
}

Verdict LogicLevels::DetectLevels(const int levels[4], int volts)
{
    // With no option registered the full four-level check runs.
    const bool simple = Tester()->simpleOption != nullptr && Tester()->simpleOption->selected;
    return simple ? DetectLevelsSimple(levels, volts) : Detect(levels, volts, false);
}

Verdict LogicLevels::DetectLevelsSimple(const int levels[4], int volts)
{
    return Detect(levels, volts, true);
}

Verdict LogicLevels::Detect(const int levels[4], int volts, bool simple)
{
    // The expected states follow a rise and a fall with hysteresis. With thresholds 3 and 7 and
    // levels 6, 8, 4, 2, the input reads 0 below the upper threshold, 1 above it, still 1 at 4 and
    // 0 again at 2. Level 2 of the row therefore makes sense only after level 1, and the order
    // must not change.
    static constexpr bool kExpected[4] = {false, true, true, false};
    GlimTwinTester* t = Tester();
    const testpieces::Texts& tr = t->tr;
    const uint group = uint(row.paramGroup);
    const int inputs = std::min(row.inputs, int(GlimTwinTester::kMaxInputs));
    t->AddResult(tr("Test for logic levels of ") + QString::number(uint(t->logicLowLevel)) + tr(" and ")
                     + QString::number(uint(t->logicHighLevel)) + tr(" volt"),
                 true);
    ORVTableRow header{tr("Input")};
    for (int k = 1; k <= inputs; ++k)
        header << QStringLiteral("PS1-") + Number(k);

    // The quick variant reads only above the logic-1 threshold and below the logic-0 one.
    const std::vector<int> used = simple ? std::vector<int>{1, 3} : std::vector<int>{0, 1, 2, 3};
    // The second index is the input and the first the level. In the quick variant rows 0 and 2
    // stay unread, and the table leaves them out.
    bool states[4][GlimTwinTester::kMaxInputs] = {};
    bool inputOk[GlimTwinTester::kMaxInputs];
    std::fill(std::begin(inputOk), std::end(inputOk), true);
    bool stepPassed = true;
    for (int k = 0; k < inputs; ++k) {
        // The source goes back to 0 before the next input is connected, so that input starts from
        // a low level and not from the last level of the one before.
        t->sourceLevel = 0;
        t->SetTestParameters(0, group);
        t->inputMask = 1u << k;
        t->SetTestParameters(1, group);
        // A cut wait leaves no table, and the test ends without a verdict.
        if (!t->Sleep(500))
            return Verdict::CutShort;
        for (int j : used) {
            t->sourceLevel = levels[j];
            t->SetTestParameters(0, group);
            if (!t->Sleep(500))
                return Verdict::CutShort;
            t->ReadTestValues();
            states[j][k] = t->inputState[k];
            // One wrong level fails the input and the step, but the remaining levels and inputs
            // are still read so the table is complete.
            if (states[j][k] != kExpected[j]) {
                inputOk[k] = false;
                stepPassed = false;
            }
            qDebug() << "Passed total:" << stepPassed << "Passed:" << inputOk[k] << "Checking index:" << k;
        }
    }
    ORVTable table{header};
    for (int j : used) {
        ORVTableRow level{QString::number(levels[j]) + tr(" V.")};
        for (int k = 0; k < inputs; ++k)
            level << Bit(states[j][k]);
        table << level;
    }
    ORVTableRow result{tr("Result")};
    for (int k = 0; k < inputs; ++k)
        result << (inputOk[k] ? tr("Passed") : tr("Failed"));
    table << result;
    t->ReportResult(stepPassed, volts, true);
    t->AddTable(table);
    return VerdictOf(stepPassed);
}

// ---- DU1 keys ----

KeyCheck::KeyCheck(GlimTwinTester* tester, const Row& keyRow)
    : Activity(tester)
    , row(keyRow)
{
}

bool KeyCheck::Run()
{
    GlimTwinTester* t = Tester();
    const testpieces::Texts& tr = t->tr;
    // The on and off arrays below have kMaxInputs entries, so a larger row count is cut.
    const int keys = std::min(row.keys, int(GlimTwinTester::kMaxInputs));
    const uint group = uint(row.group);
    return t->RunSteps(this, row.loop, [&](const testpieces::SupplyStep&, ORVTable& table) -> Verdict {
        if (t->IsCancelled())
            return Verdict::CutShort;
        ORVTableRow header{tr("Input")};
        for (int j = 1; j <= keys; ++j)
            header << QStringLiteral("DU1-") + Number(j);
        t->sourceLevel = kKeySourceLevel;
        t->loadCode = row.loadCode;
        t->SetTestParameters(0, group);
        if (!t->Sleep(5000))
            return Verdict::CutShort;
        bool off[GlimTwinTester::kMaxInputs] = {};
        bool on[GlimTwinTester::kMaxInputs] = {};
        for (int j = 0; j < keys; ++j) {
            // Each key gets its own reading with all keys off, which also releases the key tested
            // before it. The waits are 10 seconds a key plus 5 at the start: 8 keys take at least
            // 85 seconds a supply step.
            t->keyMask = 0;
            t->SetTestParameters(1, group);
            if (!t->Sleep(5000))
                return Verdict::CutShort;
            t->ReadTestValues();
            off[j] = t->keyClosed;
            // Key masks count from bit 0, while the table counts from 1: DU1-3 is j = 2 and mask
            // 4.
            t->keyMask = 1u << j;
            t->SetTestParameters(1, group);
            if (!t->Sleep(5000))
                return Verdict::CutShort;
            t->ReadTestValues();
            on[j] = t->keyClosed;
        }
        ORVTableRow offRow{tr("Key off")};
        ORVTableRow onRow{tr("Key on")};
        ORVTableRow result{tr("Result")};
        bool stepPassed = true;
        for (int j = 0; j < keys; ++j) {
            offRow << Bit(off[j]);
            onRow << Bit(on[j]);
            // Both readings must be right: a key stuck closed fails on the first and one that does
            // not close fails on the second.
            const bool keyOk = !off[j] && on[j];
            result << (keyOk ? tr("Passed") : tr("Failed"));
            stepPassed = stepPassed && keyOk;
        }
        table << header << offRow << onRow << result;
        return VerdictOf(stepPassed);
    });
}

// ---- isolated keys ----

IsolatedKeyCheck::IsolatedKeyCheck(GlimTwinTester* tester, const Row& keyRow)
    : Activity(tester)
    , row(keyRow)
{
}

bool IsolatedKeyCheck::Run()
{
    GlimTwinTester* t = Tester();
    const testpieces::Texts& tr = t->tr;
    QString params;
    // Without parameters the test ends here, before a status is set or a supply step begins.
    if (!t->WaitKeysTestParams(params))
        return false;
    // Four key slots, then the count (the last further field); a key the unit does not have is
    // left out like an empty slot.
    const QStringList fields = testpieces::CompleteFields(params);
    uint keySlots[4] = {};
    // Slots that are missing or not a number end up as 0, the mark of an empty slot. Fields 1, 0,
    // 3, 0, 5 mean keys 1 and 3, five times each, if the unit has at least 3 keys.
    for (int s = 0; s < 4 && s < fields.size(); ++s) {
        const uint key = fields[s].toUInt();
        keySlots[s] = key <= uint(row.keys) ? key : 0;
    }
    uint count = kDefaultCount;
    for (int i = 4; i < fields.size(); ++i)
        count = fields[i].toUInt();
    // With count 0 the final comparison would be 0 == 0 for each key, and with no key chosen
    // stepPassed would keep its initial true.
    if (count == 0 || std::all_of(std::begin(keySlots), std::end(keySlots), [](uint key) { return key == 0; })) {
        // No reading would be taken: the check must not pass on nothing.
        t->AddResult(tr("No key was checked: choose a key and a count above 0."), false);
        status = 1;
        return true;
    }

    const uint group = uint(row.group);
    return t->RunSteps(this, row.loop, [&](const testpieces::SupplyStep&, ORVTable& table) -> Verdict {
        if (t->IsCancelled())
            return Verdict::CutShort;
        // The counters are per slot and start again at each supply step. A key entered in two
        // slots is tested twice and gets two columns.
        uint opened[4] = {};
        uint closed[4] = {};
        ORVTableRow header{tr("Input")};
        for (uint key : keySlots) {
            if (key != 0)
                header << QStringLiteral("DU1-") + QString::number(key);
        }
        t->sourceLevel = kKeySourceLevel;
        t->loadCode = kKeyLoadCode;
        t->SetTestParameters(0, group);
        if (!t->Sleep(5000))
            return Verdict::CutShort;
        for (int s = 0; s < 4; ++s) {
            if (keySlots[s] == 0)
                continue;
            // Slots hold key numbers from 1, so key 3 gives mask 4. Slot value 0 has to be skipped
            // first, as it would make the shift count wrap.
            const uint mask = 1u << (keySlots[s] - 1);
            // The repetitions look at the stop request too: a long count must not hold a stop.
            for (uint n = 0; n < count && !t->IsCancelled(); ++n) {
                t->keyMask = 0;
                t->SetTestParameters(1, group);
                if (!t->Sleep(5000))
                    return Verdict::CutShort;
                t->keyClosed = false;
                t->ReadTestValues();
                if (!t->keyClosed)
                    ++opened[s];
                t->keyMask = mask;
                t->SetTestParameters(1, group);
                if (!t->Sleep(5000))
                    return Verdict::CutShort;
                // A text without a key field leaves keyClosed alone; clearing it first keeps a
                // closed state from the key-off reading from being counted as this one.
                t->keyClosed = false;
                t->ReadTestValues();
                if (t->keyClosed)
                    ++closed[s];
            }
            // Repetitions that a cancel ended early give no verdict.
            if (t->IsCancelled())
                return Verdict::CutShort;
        }
        ORVTableRow offRow{tr("Key off")};
        ORVTableRow onRow{tr("Key on")};
        ORVTableRow result{tr("Result")};
        bool stepPassed = true;
        // Empty slots are skipped just as in the header, which keeps the columns aligned.
        for (int s = 0; s < 4; ++s) {
            if (keySlots[s] == 0)
                continue;
            // The digit is the state seen and the number in brackets counts the right readings.
            // With count 5, a key that opened 4 times shows "0 (4)" here; one that closed 4 times
            // shows "1 (4)" in the next row.
            offRow << Bit(opened[s] == 0) + QStringLiteral(" (") + QString::number(opened[s]) + QStringLiteral(")");
            onRow << Bit(closed[s] != 0) + QStringLiteral(" (") + QString::number(closed[s]) + QStringLiteral(")");
            // Every repetition has to be right, so 4 of 5 fails even though the digits in the
            // table look correct.
            const bool keyOk = opened[s] == count && closed[s] == count;
            result << (keyOk ? tr("Passed") : tr("Failed"));
            stepPassed = stepPassed && keyOk;
        }
        table << header << offRow << onRow << result;
        return VerdictOf(stepPassed);
    });
}

} // namespace glimtests
