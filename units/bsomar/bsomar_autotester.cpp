/*
 * Tests a unit by setting the stand's voltages, lines, keys and loop currents and comparing what
 * the unit reads back with fixed tables. Each check writes its settings into the tester's fields,
 * SetTestParameters turns one group of them into a text and sends it, and after a wait
 * ReadTestValues refills the measured values and input bits. A changed field has no effect until
 * its group is sent, and each text carries its whole group, so settings left by an earlier step go
 * out again. The checks repeat their work at each supply step, and a wait cut short by a cancel
 * ends them without a verdict.
 */
#include "units/bsomar/bsomar_autotester.h"

#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "units/common/logiclevels.h"

#include <QDebug>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace {

const testpieces::Texts Tr{"BSOMAR_autotester"};

// Limits of the power test at 51 V: two separate limits, the current is not derived from the power.
const testpieces::PowerTestRow kPowerRow{{10.0, 197.0}};

// The loop currents fed, in mA; 20 mA is also the full scale of the error limit.
constexpr double kLoopCurrents[5] = {4, 8, 12, 16, 20};
// With the limit below, the error allowed is 0.2 mA at every point, not a share of the current
// fed: at 4 mA a reading of 3.9 passes and 3.7 fails.
constexpr double kLoopFullScale = 20.0;
constexpr double kLoopErrorLimit = 0.01;

// The grounds of the input groups, on the minus of the test voltage source in every check.
constexpr int kGroundLines[3] = {8, 16, 23};

// The logic level inputs in test order: the stand line and the input (group 0 A, 1 B, 2 C; number).
struct LevelInput {
    // Counted from 1, as is the input number; both lose one when used as an index.
    int line;
    int group;
    int number;
};
constexpr LevelInput kLevelInputs[17] = {
    {1, 2, 5},  {2, 2, 4},  {3, 2, 2},  {4, 2, 1},  {5, 1, 6},  {6, 1, 6},  {7, 1, 4},  {11, 0, 5}, {12, 1, 3},
    {13, 1, 2}, {15, 1, 1}, {17, 0, 4}, {18, 0, 3}, {19, 0, 2}, {20, 0, 1}, {21, 0, 7}, {22, 0, 8},
};

// The three threshold pairs and their levels: between the thresholds from below, above the high one,
// between them from above, below the low one.
struct ThresholdPair {
    int low;
    int high;
    int levels[4];
};
// The order of the levels is part of the test. For 5 and 15 V, 10 V must read low on the way up
// and, after 20 V, high on the way down; 1 V then brings the input low again.
constexpr ThresholdPair kPairs[3] = {{80, 90, {85, 110, 85, 75}}, {5, 15, {10, 20, 10, 1}}, {45, 80, {75, 85, 50, 40}}};
constexpr bool kExpectedLevels[4] = {false, true, true, false};

// The keys of the key table (position p is key command Kp; K2 is the reserve), the input that reads
// each back, and the readings with the key on and off.
struct KeyRow {
    const char* key;
    const char* input;
    // Minus one marks a position with no input to read back.
    int group;
    int number;
    bool on;
    bool off;
};
// The on and off readings are kept for each key because some are inverted: K1A on makes IN4A true,
// while K1C on makes IN1C false.
constexpr KeyRow kKeyTable[BSOMAR_autotester::kKeys] = {
    {"K1A", "IN4A", 0, 4, true, false}, {"-", "-", -1, 0, false, false},   {"K1B", "IN4B", 1, 4, true, false},
    {"K2B", "IN3B", 1, 3, true, false}, {"K1C", "IN1C", 2, 1, false, true}, {"K2C", "IN4C", 2, 4, false, true},
};
// The reserve at position 1 is left out, so it is neither switched nor reported. All the other
// keys on give the mask 1 + 4 + 8 + 16 + 32 = 61.
constexpr int kKeyPositions[5] = {0, 2, 3, 4, 5};

QString JoinedCell(const double values[5], char format, int precision)
{
    QStringList parts;
    // A failed reading arrives as NaN and shows as a dash, so 4, NaN and 12 with one decimal begin
    // the cell as "4.0 ;- ;12.0".
    for (int i = 0; i < 5; ++i)
        parts << (std::isnan(values[i]) ? QStringLiteral("-") : QString::number(values[i], format, precision));
    return parts.join(QStringLiteral(" ;"));
}

QString Bit(bool state)
{
    return state ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The CAN test receives the address of testInputVoltageRange, a member constructed after it, so
// that object may not be used until this constructor has finished its member list.
BSOMAR_autotester::BSOMAR_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BSOMAR_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BSOMAR_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BSOMAR_autotester", "Input voltage range check."))
{
    ResetTestParameters();
    testpieces::NameActivities(this, Tr, {
        {&testCurrent, QT_TRANSLATE_NOOP("BSOMAR_autotester", "Current sensor input check.")},
        {&testLogicLevels, QT_TRANSLATE_NOOP("BSOMAR_autotester", "Logic levels detection check.")},
        {&testKeysNormal, QT_TRANSLATE_NOOP("BSOMAR_autotester", "Key check with UVS present and IN8A > 9V.")},
        {&testKeysWithoutUvs, QT_TRANSLATE_NOOP("BSOMAR_autotester", "Key check with UVS absent and IN8A > 9V.")},
        {&testKeysWithoutIn8a, QT_TRANSLATE_NOOP("BSOMAR_autotester", "Key check with UVS present and IN8A < 9V.")},
        {&testIn6aDisconnection, QT_TRANSLATE_NOOP("BSOMAR_autotester", "IN6A and K1A+ disconnection check.")},
    });
    activities << &testPowerConsumption << &testCan << &testCurrent << &testLogicLevels << &testKeysNormal
               << &testKeysWithoutUvs << &testKeysWithoutIn8a << &testIn6aDisconnection << &testInputVoltageRange;
}

BSOMAR_autotester::~BSOMAR_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

// ---- texts ----

void BSOMAR_autotester::ResetTestParameters()
{
    testVoltage = 0;
    testLoadIndex = 11;
    logicHighThreshold = 25;
    logicLowThreshold = 15;
    uvsPresent = false;
    triggerOn = false;
    relay1On = false;
    for (bool& key : keyOutputs)
        key = false;
    ClearLineStates();
    currentFed = 0;
    currentLoadIndex = 0;
    currentChannel = 0;
}

void BSOMAR_autotester::ClearLineStates()
{
    // Zero puts a line in neither the plus nor the minus mask.
    for (int& state : lineStates)
        state = 0;
}

void BSOMAR_autotester::PresetLineStates()
{
    for (int line : kGroundLines)
        lineStates[line - 1] = 2;
}

// Builds the text from the current fields without changing any of them. The general settings at 48
// V with the default thresholds give "0 48 11 25 15 ", and 4 mA on channel 2 gives "1 1 4 0 2 ".
// Mode 0 texts end with one more blank than shown, since each field already brings its own.
QString BSOMAR_autotester::ParameterText(uint group, uint mode) const
{
    if (mode > 1)
        return QString();
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 1)
        text += QString::number(mode) + QLatin1Char(' ');
    auto field = [&text](const QString& value) { text += value + QLatin1Char(' '); };
    if (mode == 0 && group == 0) {
        field(QString::number(testVoltage));
        field(QString::number(testLoadIndex));
        // Callers raise this flag for a single send and lower it again, so the many voltage
        // changes that follow do not repeat the thresholds. The high threshold goes before the low
        // one.
        if (sendLogicThresholds) {
            field(QString::number(logicHighThreshold));
            field(QString::number(logicLowThreshold));
        }
    } else if (mode == 0) {
        uint keys = 0;
        // Position i becomes bit i, and the lines below follow the same rule. A line has one state
        // at a time, so it can never stand in both masks.
        for (int i = 0; i < kKeys; ++i)
            keys |= keyOutputs[i] ? 1u << i : 0u;
        uint plus = 0;
        uint minus = 0;
        for (int i = 0; i < kLines; ++i) {
            plus |= lineStates[i] == 1 ? 1u << i : 0u;
            minus |= lineStates[i] == 2 ? 1u << i : 0u;
        }
        field(uvsPresent ? QStringLiteral("1") : QStringLiteral("0"));
        // Off is sent as 2 here, unlike the neighbouring flags, which use 0.
        field(triggerOn ? QStringLiteral("1") : QStringLiteral("2"));
        field(relay1On ? QStringLiteral("1") : QStringLiteral("0"));
        field(QString::number(keys));
        field(QString::number(plus));
        field(QString::number(minus));
    } else {
        field(QString::number(currentFed, 'g', 6));
        field(QString::number(currentLoadIndex));
        text += QString::number(currentChannel);
    }
    return text + QLatin1Char(' ');
}

void BSOMAR_autotester::SetTestParameters(uint group, uint mode)
{
    qDebug() << "Param group selected" << mode;
    const QString text = ParameterText(group, mode);
    if (!text.isEmpty())
        operation->SetParameters(text);
}

bool BSOMAR_autotester::ReadTestValues()
{
    for (double& value : measuredValues)
        value = 0;
    for (bool& bit : inputBitsA)
        bit = false;
    for (bool& bit : inputBitsB)
        bit = false;
    for (bool& bit : inputBitsC)
        bit = false;
    // Drops an error left from earlier work, so that the check after the request sees only this
    // reading's error. The answer text is emptied for the same reason.
    operation->TakeHandlerError();
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    // Only the unit's own error on its bus is kept in a run (an object it did not answer): a stand
    // module's error has left the test already.
    const bool unitFailed = operation->TakeHandlerError() != nullptr;
    const QString text = operation->GetAnswerText();
    qDebug() << "values" << text;
    // The text is parsed before the unit's error is considered, so the fields may hold values even
    // when the result is false. Callers must judge the result as well as the fields.
    return ParseValues(text) >= 9 && !unitFailed;
}

int BSOMAR_autotester::ParseValues(const QString& text)
{
    // The first six fields are numbers and the next three are bit masks for the inputs A, B and C,
    // the lowest bit being input 1. A mask of 40 in the seventh field has bits 3 and 5 set, so A4
    // and A6 become true. Fields after the ninth are counted but not used.
    const QStringList fields = testpieces::CompleteFields(text);
    for (int i = 0; i < fields.size() && i < 9; ++i) {
        if (i < 6) {
            measuredValues[i] = fields.at(i).toDouble();
            continue;
        }
        const uint bits = fields.at(i).toUInt(nullptr, 10);
        bool* const targets[3] = {inputBitsA, inputBitsB, inputBitsC};
        const int sizes[3] = {8, 6, 6};
        for (int bit = 0; bit < sizes[i - 6]; ++bit)
            targets[i - 6][bit] = (bits >> bit & 1u) != 0;
    }
    return fields.size();
}

// ---- current sensor inputs ----

bool BSOMAR_autotester::TTestCurrent::Run()
{
    // At each supply every channel is fed all five currents in turn. That is 15 points with a wait
    // of 2 seconds each, so half a minute besides the settling of the supply.
    BSOMAR_autotester* tester = Tester();
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Expected values"), Tr("Measured CH1"), Tr("Measured CH2"),
                         Tr("Measured CH3"), Tr("Maximum error"), Tr("Result")};
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.settleMs = 5000;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        // readings[channel][current]; NaN where the reading failed.
        double readings[3][5] = {};
        for (int channel = 1; channel <= 3; ++channel) {
            for (int i = 0; i < 5; ++i) {
                if (tester->IsCancelled())
                    return false;
                tester->currentFed = kLoopCurrents[i];
                tester->currentChannel = channel;
                tester->SetTestParameters(1, 1);
                if (!tester->Sleep(2000))
                    return false;
                const bool read = tester->ReadTestValues();
                // Channels 1 to 3 are read from measuredValues[3] to [5].
                readings[channel - 1][i] = read ? tester->measuredValues[2 + channel] : std::nan("");
            }
        }
        bool stepPassed = true;
        // Holds the largest error of the three channels at each current, in mA. Readings of 8.05,
        // 7.9 and 8.1 at 8 mA leave 0.1.
        double errors[5] = {};
        for (int i = 0; i < 5; ++i) {
            for (const auto& channel : readings) {
                // A failed reading is no reading: the point fails.
                const double error = std::isnan(channel[i]) ? std::nan("") : std::fabs(channel[i] - kLoopCurrents[i]);
                // NaN has to be carried on by hand: std::max would keep the earlier number when
                // the new error is NaN, and the failed reading would be lost.
                if (std::isnan(error) || std::isnan(errors[i]))
                    errors[i] = std::nan("");
                else
                    errors[i] = std::max(errors[i], error);
            }
            // A comparison with NaN is false, so without its own test a failed point would pass.
            // An error of 0.1 mA gives 0.005 and passes; 0.3 mA gives 0.015 and fails.
            if (std::isnan(errors[i]) || errors[i] / kLoopFullScale > kLoopErrorLimit)
                stepPassed = false;
        }
        passed = passed && stepPassed;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), JoinedCell(kLoopCurrents, 'g', 6),
                             JoinedCell(readings[0], 'f', 1), JoinedCell(readings[1], 'f', 1),
                             JoinedCell(readings[2], 'f', 1), JoinedCell(errors, 'f', 2),
                             stepPassed ? Tr("Passed") : Tr("Failed")};
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, 48, table);
}

// ---- logic levels ----

bool BSOMAR_autotester::TTestLogicLevels::Run()
{
    BSOMAR_autotester* tester = Tester();
    // TestThresholdPair sends this with every voltage but does not set it itself.
    tester->testLoadIndex = 11;
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.settleMs = 5000;
    loop.stepProgress = false;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        testpieces::StepStatusLine(tester, Tr, step.volts);
        if (tester->IsCancelled())
            return false;
        for (int pair = 0; pair < 3; ++pair) {
            tester->logicLowThreshold = kPairs[pair].low;
            tester->logicHighThreshold = kPairs[pair].high;
            if (!KeepVerdict(TestThresholdPair(kPairs[pair].levels, step.volts), &passed))
                return false;
            // The pairs move the progress on themselves, which is why the loop's own step progress
            // is off: step number 1 gives 11, 22 and 33, and step number 3 gives 77, 88 and 99.
            tester->subProgress = static_cast<uint>(33 * step.number - 22 + 11 * pair);
            tester->RefreshProgress();
        }
        return true;
    });
    return testpieces::FinishOverall(tester, this, Tr, goOn, passed);
}

// Sends the thresholds once, then takes the inputs one at a time through the four levels and
// reports them in one table. Each input costs two waits of half a second and four of a full
// second, so the 17 inputs take about 85 seconds for each pair. A failed input does not stop the
// others.
Verdict BSOMAR_autotester::TTestLogicLevels::TestThresholdPair(const int levels[4], int volts)
{
    BSOMAR_autotester* tester = Tester();
    tester->AddResult(Tr("Test for logic levels of ") + QString::number(tester->logicLowThreshold) + Tr(" and ")
                          + QString::number(tester->logicHighThreshold) + Tr(" volt"),
                      true);
    ORVTableRow header{Tr("Input number")};
    for (const LevelInput& input : kLevelInputs)
        header << QString::number(input.line) + QStringLiteral(" (") + QLatin1Char(char('A' + input.group))
                      + QString::number(input.number) + QLatin1Char(')');

    // For the pair 80 and 90 this text carries 90 and 80 after the voltage and load; the later
    // ones carry only the voltage and load.
    tester->sendLogicThresholds = true;
    tester->testVoltage = 0;
    tester->SetTestParameters(0, 0);
    tester->sendLogicThresholds = false;
    // A wait that a cancel cut short: no table for this pair, and the test ends without a verdict.
    auto settle = [tester] { return tester->Sleep(500); };
    if (!settle())
        return Verdict::CutShort;

    bool readings[4][17] = {};
    bool inputPassed[17];
    bool pairPassed = true;
    for (int p = 0; p < 17; ++p) {
        inputPassed[p] = true;
        const LevelInput& input = kLevelInputs[p];
        // The line is switched at 0 V, so the input starts below the low threshold. The first
        // level lies between the thresholds and reads low only when it is reached from below.
        tester->testVoltage = 0;
        tester->SetTestParameters(0, 0);
        if (!settle())
            return Verdict::CutShort;
        // Takes the plus off the line of the previous input, so that only the tested one is
        // driven.
        tester->ClearLineStates();
        tester->PresetLineStates();
        tester->lineStates[input.line - 1] = 1;
        tester->SetTestParameters(1, 0);
        if (!settle())
            return Verdict::CutShort;
        for (int level = 0; level < 4; ++level) {
            tester->testVoltage = levels[level];
            tester->SetTestParameters(0, 0);
            // Two waits give the level a full second; the second is skipped if the first was cut
            // short.
            if (!settle() || !settle())
                return Verdict::CutShort;
            const bool read = tester->ReadTestValues();
            const bool* const groups[3] = {tester->inputBitsA, tester->inputBitsB, tester->inputBitsC};
            readings[level][p] = groups[input.group][input.number - 1];
            // The read result is needed too: after a failed read the cleared bit is false and
            // would match the levels expected to be low.
            if (!read || readings[level][p] != kExpectedLevels[level]) {
                inputPassed[p] = false;
                pairPassed = false;
            }
            qDebug() << "Passed total:" << pairPassed;
            qDebug() << "Passed:" << inputPassed[p];
        }
    }

    // The readings are turned into one row for each level, with the inputs as columns in the order
    // of the header.
    std::vector<logiclevels::LevelRow> rows;
    for (int level = 0; level < 4; ++level) {
        QStringList states;
        for (const bool reading : readings[level])
            states << Bit(reading);
        rows.push_back({Tr("Level at ") + QString::number(levels[level]) + Tr(" V."), states});
    }
    return logiclevels::ReportPass(tester, Tr, header, rows, std::vector<bool>(std::begin(inputPassed), std::end(inputPassed)),
                                   volts);
}

// ---- keys ----

void BSOMAR_autotester::TTestKeys::CollectKeyStates(bool states[kKeys]) const
{
    const BSOMAR_autotester* tester = Tester();
    const bool* const groups[3] = {tester->inputBitsA, tester->inputBitsB, tester->inputBitsC};
    // The group is tested before it is used as an index, which keeps the reserve's minus one out
    // of the array.
    for (int p = 0; p < kKeys; ++p)
        states[p] = kKeyTable[p].group >= 0 && groups[kKeyTable[p].group][kKeyTable[p].number - 1];
}

// Reads the inputs once with the keys commanded on and once with them off, at each supply step.
// The two flags set the conditions under which the keys may or may not follow, and so decide which
// readings are expected.
bool BSOMAR_autotester::TTestKeys::TestKeys(bool withUvs, bool in8aHigh)
{
    BSOMAR_autotester* tester = Tester();
    tester->testLoadIndex = 11;
    // At 48 V a line on plus is well above the high threshold of 25 V, and a line on minus is
    // below the low one of 15 V.
    tester->testVoltage = 48;
    tester->logicLowThreshold = 15;
    tester->logicHighThreshold = 25;
    tester->sendLogicThresholds = true;
    tester->SetTestParameters(0, 0);
    tester->sendLogicThresholds = false;
    if (!tester->Sleep(500))
        return false;
    bool passed = true;

    // The keys follow their commands only with the UVS present and IN8A high.
    const bool follows = withUvs && in8aHigh;
    auto setKeys = [tester](bool on) {
        for (int p : kKeyPositions)
            tester->keyOutputs[p] = on;
    };

    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.settleMs = 5000;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        testpieces::StepStatusLine(tester, Tr, step.volts);
        if (tester->IsCancelled())
            return false;
        tester->ClearLineStates();
        tester->PresetLineStates();
        // These are only stored; the conditions, the lines and the key commands go out together in
        // one text below.
        tester->triggerOn = true;
        tester->lineStates[11 - 1] = 1;
        tester->uvsPresent = withUvs;
        tester->lineStates[22 - 1] = in8aHigh ? 1 : 2;

        ORVTableRow header{Tr("Key number")};
        ORVTableRow onRow{Tr("Output state (key on)")};
        ORVTableRow offRow{Tr("Output state (key off)")};
        ORVTableRow resultRow{Tr("Result")};

        for (int line : {1, 3, 6, 10})
            tester->lineStates[line - 1] = 1;
        setKeys(true);
        tester->relay1On = true;
        tester->SetTestParameters(1, 0);
        if (!tester->Sleep(500))
            return false;
        const bool onRead = tester->ReadTestValues();
        bool onStates[kKeys];
        // The states must be copied now, because the next ReadTestValues clears the input bits.
        CollectKeyStates(onStates);

        // Only the key mask changes between the two texts, from 61 to 0, so a difference in the
        // readings comes from the keys.
        setKeys(false);
        tester->SetTestParameters(1, 0);
        if (!tester->Sleep(500))
            return false;
        const bool offRead = tester->ReadTestValues();
        bool offStates[kKeys];
        CollectKeyStates(offStates);

        bool stepPassed = true;
        for (int p : kKeyPositions) {
            const KeyRow& key = kKeyTable[p];
            header << QLatin1String(key.key);
            onRow << QLatin1String(key.input) + QLatin1Char('=') + Bit(onStates[p]);
            offRow << QLatin1String(key.input) + QLatin1Char('=') + Bit(offStates[p]);
            // When the keys must not follow, the on command has to leave the off reading in place:
            // IN4A stays false and IN1C stays true. Both reads must also have succeeded, since a
            // cleared bit could match by chance.
            const bool expectedOn = follows ? key.on : key.off;
            const bool keyPassed = onRead && offRead && onStates[p] == expectedOn && offStates[p] == key.off;
            resultRow << (keyPassed ? Tr("Passed") : Tr("Failed"));
            stepPassed = stepPassed && keyPassed;
        }
        passed = passed && stepPassed;
        ORVTable table;
        table << header << onRow << offRow << resultRow;
        tester->ReportResult(stepPassed, step.volts, true);
        tester->AddTable(table);
        // The table of a finished step is reported even if a cancel came in the meantime; the loop
        // stops only after it.
        return !tester->IsCancelled();
    });
    if (!goOn)
        return false;
    status = passed ? 0 : 1;
    testpieces::OverallResult(tester, Tr, passed);
    tester->ReportResult(passed, 48, true);
    return true;
}

// ---- IN6A and K1A+ disconnection ----

bool BSOMAR_autotester::TTestIN6ADisconnection::Run()
{
    // Runs four short sub-checks at each supply, each from 0 V to its test voltage and back, and
    // puts what IN6A read into one row.
    BSOMAR_autotester* tester = Tester();
    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Normal mode"), QStringLiteral("IN5A < 30V"), QStringLiteral("IN6B < 15V"),
                         Tr("Both"), Tr("Result")};
    // The four sub-checks: the test voltage and whether IN6A must read the line as short.
    struct SubCheck {
        int volts;
        bool shorted;
    };
    // The thresholds are 15 and 30 V. 90 V is above both and 10 V below both, while 25 V lies
    // between them and reads low only when it is reached from below.
    constexpr SubCheck kChecks[4] = {{90, true}, {25, false}, {90, true}, {10, false}};
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.settleMs = 5000;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        ORVTableRow row{testpieces::VoltsCell(Tr, step.volts)};
        tester->sendLogicThresholds = true;
        tester->logicLowThreshold = 15;
        tester->logicHighThreshold = 30;
        tester->testVoltage = 0;
        tester->SetTestParameters(0, 0);
        tester->sendLogicThresholds = false;
        if (!tester->Sleep(500))
            return false;
        tester->ClearLineStates();
        tester->PresetLineStates();
        // Sends the grounds alone while the test voltage is 0; the second text then adds the UVS
        // and the four plus lines.
        tester->SetTestParameters(1, 0);
        tester->uvsPresent = true;
        for (int line : {6, 10, 11, 22})
            tester->lineStates[line - 1] = 1;
        tester->SetTestParameters(1, 0);

        bool rowPassed = true;
        for (const SubCheck& check : kChecks) {
            tester->testVoltage = check.volts;
            tester->SetTestParameters(0, 0);
            // The trigger goes on after the voltage has been set and off before it is removed, so
            // it is never on during a change of the test voltage.
            tester->triggerOn = true;
            tester->SetTestParameters(1, 0);
            if (!tester->Sleep(500))
                return false;
            const bool read = tester->ReadTestValues();
            // Index 5 is input A6.
            const bool shorted = tester->inputBitsA[5];
            tester->triggerOn = false;
            tester->SetTestParameters(1, 0);
            // Going back to 0 V makes each sub-check start from a low input; without it the 25 V
            // check would follow directly on 90 V and could still read high.
            tester->testVoltage = 0;
            tester->SetTestParameters(0, 0);
            if (!tester->Sleep(500))
                return false;
            row << (shorted ? Tr("Line short") : Tr("Line open"));
            // A failed read fails the row whatever its cell shows, since the cleared bit looks
            // like an open line.
            rowPassed = rowPassed && read && shorted == check.shorted;
        }
        row << (rowPassed ? Tr("Passed") : Tr("Failed"));
        passed = passed && rowPassed;
        table << row;
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, 48, table);
}
