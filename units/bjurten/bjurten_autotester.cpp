#include "units/bjurten/bjurten_autotester.h"

#include "operations/operationorv.h"
#include "units/common/logiclevels.h"

#include <QCoreApplication>

namespace {

const testpieces::Texts Tr{"BJURTEN_autotester"};

const testpieces::PowerTestRow kPowerRow{{4.0, 78.0}};

const logiclevels::LevelSet kFullSet{15, 25, {20, 30, 20, 10}};
const logiclevels::LevelSet kSimpleSet{25, 45, {5, 80}};

} // namespace

BJURTEN_autotester::BJURTEN_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BJURTEN_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BJURTEN_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BJURTEN_autotester", "Input voltage range check."))
    , testSimpleLogicLevel(this, Tr, QT_TRANSLATE_NOOP("BJURTEN_autotester", "Simple Logic levels."))
{
    testLogicLevels.name = Tr(QT_TRANSLATE_NOOP("BJURTEN_autotester", "Logic levels detection check."));
    testLogicLevels.owner = this;
    activities.clear();
    activities << &testPowerConsumption << &testCan << &testLogicLevels << &testInputVoltageRange
               << &testSimpleLogicLevel;
}

BJURTEN_autotester::~BJURTEN_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BJURTEN_autotester::SetTestParameters()
{
    operation->SetParameters(QStringLiteral("1 ") + QString::number(paramContactMask) + QLatin1Char(' ')
                             + QString::number(paramCommonMinus));
    operation->SetParameters(QStringLiteral("0 ") + QString::number(paramTestVoltage) + QLatin1Char(' ')
                             + QString::number(paramLoad) + QLatin1Char(' ') + QString::number(paramLevel1)
                             + QLatin1Char(' ') + QString::number(paramLevel0));
}

bool BJURTEN_autotester::ReadTestValues()
{
    operation->GetTestValues();
    return ParseValues(operation->GetAnswerText());
}

bool BJURTEN_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.size() > 0)
        testCurrent = fields[0].toDouble();
    if (fields.size() > 1)
        measuredVoltage = fields[1].toDouble();
    bool ok = false;
    const uint word = fields.size() > 2 ? fields[2].toUInt(&ok, 10) : 0u;
    for (int k = 0; k < kInputs; ++k)
        inputLogic[k] = ok && (word >> k & 1u) != 0;
    for (int k = 0; k < kInputs && 3 + k < fields.size(); ++k)
        inputVoltage[k] = fields[3 + k].toDouble();
    logicRead = ok;
    return ok;
}

void BJURTEN_autotester::ResetTestParameters()
{
    paramTestVoltage = 0;
    paramLoad = 26;
    paramLevel1 = 25;
    paramLevel0 = 15;
    paramContactMask = 0;
    paramCommonMinus = 0;
}

void BJURTEN_autotester::SetContact(uint input, bool plus)
{
    if (input < uint(kInputs))
        paramContactMask |= 1u << (2 * input + (plus ? 0 : 1));
}

bool BJURTEN_autotester::TTestLogicLevels::Run()
{
    auto* tester = static_cast<BJURTEN_autotester*>(owner);
    bool allPassed = true;
    tester->paramLoad = 26;
    tester->paramCommonMinus = 1;

    logiclevels::Rig rig;
    rig.tester = tester;
    rig.tr = Tr;
    for (int k = 1; k <= kInputs; ++k)
        rig.columns << QString::number(k);
    rig.setLevels = [tester](int lower, int upper) {
        tester->paramLevel0 = lower;
        tester->paramLevel1 = upper;
    };
    rig.selectLine = [tester](int line) {
        tester->paramTestVoltage = 0;
        tester->paramContactMask = 0;
        tester->SetContact(uint(line - 1), true);
        tester->SetTestParameters();
        tester->Sleep(500);
    };
    rig.applyVolts = [tester](int volts) {
        tester->paramTestVoltage = volts;
        tester->SetTestParameters();
        tester->Sleep(500);
    };
    rig.readLine = [tester](int line) -> std::optional<bool> {
        if (!tester->ReadTestValues())
            return std::nullopt;
        return tester->inputLogic[line - 1];
    };

    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool completed = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        emit tester->TestFactorStatusAdded(Tr("Test at supply voltage of ") + QString::number(step.volts)
                                               + Tr(" volt") + QStringLiteral("."),
                                           true);
        if (tester->IsCancelled())
            return false;
        const bool simple = tester->testSimpleLogicLevel.selected;
        bool cancelled = false;
        if (!logiclevels::TestLevels(rig, simple ? kSimpleSet : kFullSet, step.volts, &cancelled))
            allPassed = false;
        return !cancelled && !tester->IsCancelled();
    });
    if (!completed)
        return false;
    status = allPassed ? 0 : 1;
    tester->AddResult(Tr("Overall test result: ") + (allPassed ? Tr("test passed") : Tr("test failed"))
                          + QStringLiteral("."),
                      allPassed);
    // A failed logic test ends the run.
    return allPassed;
}
