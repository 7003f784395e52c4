#include "units/bjurt/bjurt_autotester.h"

#include "operations/operationorv.h"
#include "units/common/logiclevels.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace {

const testpieces::Texts Tr{"BJURT_autotester"};

const testpieces::PowerTestRow kPowerRow{{5.0, 98.0}};

struct Variant {
    const char* type;
    uint linesA;
    uint linesB;
};
const Variant kVariants[] = {
    {"BJURT1", 13, 0},
    {"BJURT2", 6, 6},
    {"BJURT3", 7, 5},
    {"BJURT7", 8, 0},
};

const logiclevels::LevelSet kFullSets[] = {
    {15, 25, {20, 30, 20, 10}},
    {25, 45, {40, 50, 30, 20}},
    {45, 80, {75, 85, 50, 40}},
};
const logiclevels::LevelSet kSimpleSet{25, 45, {5, 80}};

} // namespace

BJURT_autotester::BJURT_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BJURT_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BJURT_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BJURT_autotester", "Input voltage range check."))
    , testSimpleLogicLevel(this, Tr, QT_TRANSLATE_NOOP("BJURT_autotester", "Simple Logic levels."))
{
    // The tables hold at most these many lines, whatever a variant row says.
    lineCountA = std::min<uint>(GetLineCount(0), kMaxLinesA);
    lineCountB = std::min<uint>(GetLineCount(1), kMaxLinesB);
    testLogicLevels.name = Tr(QT_TRANSLATE_NOOP("BJURT_autotester", "Logic levels detection check."));
    testLogicLevels.owner = this;
    activities.clear();
    activities << &testPowerConsumption << &testCan << &testLogicLevels << &testInputVoltageRange
               << &testSimpleLogicLevel;
}

BJURT_autotester::~BJURT_autotester()
{
    if (isRunning())
        Stop();
}

uint BJURT_autotester::GetLineCount(int group) const
{
    for (const Variant& variant : kVariants) {
        if (deviceType == QLatin1String(variant.type))
            return group == 0 ? variant.linesA : variant.linesB;
    }
    return 0;
}

void BJURT_autotester::SetTestParameters()
{
    operation->SetParameters(QStringLiteral("1 ") + QString::number(contactMask));
    operation->SetParameters(QStringLiteral("0 ") + QString::number(testVoltage) + QLatin1Char(' ')
                             + QString::number(loadCode) + QLatin1Char(' ') + QString::number(upperLevel)
                             + QLatin1Char(' ') + QString::number(lowerLevel));
}

bool BJURT_autotester::ReadTestValues()
{
    operation->GetTestValues();
    return ParseValues(operation->GetAnswerText());
}

bool BJURT_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    bool ok = false;
    const uint word = fields.size() > 2 ? fields[2].toUInt(&ok, 10) : 0u;
    if (!ok)
        return false;
    for (uint k = 0; k < lineCountA; ++k)
        levelBitsA[k] = (word >> k & 1u) != 0;
    // Bit lineCountA lies between the groups and is not used.
    for (uint k = 0; k < lineCountB; ++k)
        levelBitsB[k] = (word >> (lineCountA + 1 + k) & 1u) != 0;
    qDebug() << "Logic result:" << QString::number(word, 2);
    return true;
}

uint BJURT_autotester::LineMask(int line) const
{
    const uint L = uint(std::max(line, 0));
    uint mask = L <= lineCountA ? 1u << (2 * L) : 1u << (2 * L + 2);
    if (deviceType == QLatin1String("BJURT7"))
        return mask | 0xA0000u;
    mask |= 0x2u;
    if (deviceType != QLatin1String("BJURT1"))
        mask |= 1u << (2 * lineCountA + 3);
    return mask;
}

bool BJURT_autotester::TTestLogicLevels::Run()
{
    auto* tester = static_cast<BJURT_autotester*>(owner);
    tester->loadCode = 19;
    bool verdict = true;

    logiclevels::Rig rig;
    rig.tester = tester;
    rig.tr = Tr;
    for (uint k = 1; k <= tester->lineCountA; ++k)
        rig.columns << QString::number(k) + QLatin1Char('A');
    for (uint k = 1; k <= tester->lineCountB; ++k)
        rig.columns << QString::number(k) + QLatin1Char('B');
    // BJURT7 switches a line 0 as well; the logic word has no state for it, so it is not judged.
    rig.firstLine = tester->deviceType == QLatin1String("BJURT7") ? 0 : 1;
    rig.setLevels = [tester](int lower, int upper) {
        tester->lowerLevel = lower;
        tester->upperLevel = upper;
    };
    rig.selectLine = [tester](int line) {
        qDebug() << "Line" << line << "connected";
        tester->contactMask = tester->LineMask(line);
        tester->testVoltage = 0;
        tester->SetTestParameters();
        tester->Sleep(500);
    };
    rig.applyVolts = [tester](int volts) {
        tester->testVoltage = volts;
        tester->SetTestParameters();
        tester->Sleep(500);
    };
    rig.readLine = [tester](int line) -> std::optional<bool> {
        if (!tester->ReadTestValues() || line < 1)
            return std::nullopt;
        const uint L = uint(line);
        if (L <= tester->lineCountA)
            return tester->levelBitsA[L - 1];
        const uint b = L - tester->lineCountA - 1;
        if (b < tester->lineCountB)
            return tester->levelBitsB[b];
        return std::nullopt;
    };

    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.stepProgress = false;
    const bool completed = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        emit tester->TestFactorStatusAdded(Tr("Test at supply voltage of ") + QString::number(step.volts)
                                               + Tr(" volt") + QStringLiteral("."),
                                           true);
        if (tester->IsCancelled())
            return false;
        const uint base = uint(33 * step.number);
        bool cancelled = false;
        if (tester->testSimpleLogicLevel.selected) {
            if (!logiclevels::TestLevels(rig, kSimpleSet, step.volts, &cancelled))
                verdict = false;
            if (cancelled)
                return false;
        } else {
            for (int set = 0; set < 3; ++set) {
                if (!logiclevels::TestLevels(rig, kFullSets[set], step.volts, &cancelled))
                    verdict = false;
                if (cancelled)
                    return false;
                if (set < 2) {
                    tester->subProgress = base - (set == 0 ? 22u : 11u);
                    tester->RefreshProgress();
                    if (tester->IsCancelled())
                        return false;
                }
            }
        }
        if (tester->IsCancelled())
            return false;
        tester->subProgress = base;
        tester->RefreshProgress();
        return true;
    });
    if (!completed)
        return false;
    status = verdict ? 0 : 1;
    tester->AddResult(Tr("Overall test result: ") + (verdict ? Tr("test passed") : Tr("test failed"))
                          + QStringLiteral("."),
                      verdict);
    return verdict;
}
