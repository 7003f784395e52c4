/*
 * Tests a unit's logic inputs over the supply steps, with the stand's parameters kept as fields of
 * the tester. RunLogicLevels fills a rig whose callbacks write those fields, and
 * logiclevels::TestLevels calls them; ApplyAndSettle then sends both parameter groups and waits.
 * ReadTestValues fetches the answer and leaves its parsing to the derived class.
 */
#include "units/common/logicinputtester.h"

#include "operations/operationorv.h"

namespace {

constexpr uint32_t kSettleMs = 500;

} // namespace

LogicInputTester::LogicInputTester(const QString& deviceName, const QString& serial, QObject* parent,
                                   const Row& testerRow)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, testpieces::Texts{testerRow.context}, testerRow.powerName, testerRow.power)
    , testCan(this, testpieces::Texts{testerRow.context}, testerRow.canName, &testInputVoltageRange)
    , testInputVoltageRange(this, testpieces::Texts{testerRow.context}, testerRow.rangeName)
    , testSimpleLogicLevel(this, testpieces::Texts{testerRow.context}, testerRow.simpleName)
    , texts{testerRow.context}
    , row(testerRow)
{
    testLogicLevels.name = texts(row.logicName);
    // Run casts the owner back to LogicInputTester, so it must be this object.
    testLogicLevels.owner = this;
    activities.clear();
    activities << &testPowerConsumption << &testCan << &testLogicLevels << &testInputVoltageRange
               << &testSimpleLogicLevel;
}

LogicInputTester::~LogicInputTester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void LogicInputTester::SetTestParameters()
{
    operation->SetParameters(QStringLiteral("1 ") + ContactParams());
    // With the initial field values this sends "0 0 26 25 15": volts, load, upper and then lower
    // threshold.
    operation->SetParameters(QStringLiteral("0 ") + QString::number(testVoltage) + QLatin1Char(' ')
                             + QString::number(loadCode) + QLatin1Char(' ') + QString::number(upperLevel)
                             + QLatin1Char(' ') + QString::number(lowerLevel));
}

bool LogicInputTester::ReadTestValues()
{
    operation->GetTestValues();
    return ParseValues(operation->GetAnswerText());
}

bool LogicInputTester::ApplyAndSettle()
{
    SetTestParameters();
    return Sleep(kSettleMs);
}

bool LogicInputTester::TTestLogicLevels::Run()
{
    return static_cast<LogicInputTester*>(owner)->RunLogicLevels(this);
}

bool LogicInputTester::RunLogicLevels(GenericAutotestActivity* activity)
{
    loadCode = row.logicLoad;
    bool passed = true;

    logiclevels::Rig rig;
    rig.tester = this;
    rig.tr = texts;
    // Only stores the thresholds; they reach the stand with the next SetTestParameters.
    rig.setLevels = [this](int lower, int upper) {
        lowerLevel = lower;
        upperLevel = upper;
    };
    rig.applyVolts = [this](int volts) {
        testVoltage = volts;
        return ApplyAndSettle();
    };
    // FillRig must supply the columns, selectLine and readLine, which nothing here sets; coming
    // last, it can also replace the callbacks above.
    FillRig(&rig);

    testpieces::SupplyLoop loop;
    loop.rangeOption = &testInputVoltageRange;
    loop.stepProgress = !row.progressPerSet;
    const bool completed = testpieces::ForEachSupplyStep(this, loop, [&](const testpieces::SupplyStep& step) {
        testpieces::StepStatusLine(this, texts, step.volts);
        if (IsCancelled())
            return false;
        const uint base = uint(33 * step.number);
        const bool simple = testSimpleLogicLevel.selected;
        const int sets = simple ? 1 : int(row.fullSets.size());
        for (int set = 0; set < sets; ++set) {
            if (!KeepVerdict(logiclevels::TestLevels(rig, simple ? row.simpleSet : row.fullSets[size_t(set)], step.volts),
                             &passed))
                return false;
            // At step 2 with three sets, base is 66: the first set ends at 44, the second at 55,
            // and the last is left to the assignment of base after the loop.
            if (row.progressPerSet && set < sets - 1) {
                subProgress = base - uint(11 * (sets - 1 - set));
                RefreshProgress();
            }
        }
        if (row.progressPerSet) {
            subProgress = base;
            RefreshProgress();
        }
        return true;
    });
    // An incomplete run leaves the activity's status as it was and writes no overall result.
    if (!completed)
        return false;
    activity->status = passed ? 0 : 1;
    testpieces::OverallResult(this, texts, passed);
    // A failed logic test ends the run.
    return passed;
}
