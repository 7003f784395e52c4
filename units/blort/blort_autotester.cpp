#include "units/blort/blort_autotester.h"

#include "framework/testpieces.h"
#include "operations/operationorv.h"

#include <QCoreApplication>

#include <cmath>

namespace {

const testpieces::Texts Tr{"BLORT_autotester"};

const testpieces::PowerTestRow kPowerRow{{10.0, 196.0}};

constexpr uint32_t kSettleMs = 5000;
// Tolerances as a share of the line's full scale.
constexpr double kVoltageTolerance = 0.05;
constexpr double kShuntTolerance = 0.2;
constexpr int kShuntFullScale = 75;

struct Stimulus {
    unsigned inputVolts;
    unsigned shuntMillivolts;
};
constexpr Stimulus kSteps[] = {{12, 20}, {35, 50}, {50, 70}};

QString G2(double value)
{
    return QString::number(value, 'g', 2);
}

} // namespace

BLORT_autotester::BLORT_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BLORT_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BLORT_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BLORT_autotester", "Input voltage range check."))
{
    LoadInputLineTable();
    struct Entry {
        GenericAutotestActivity* activity;
        const char* title;
        bool option;
        bool listed;
    };
    const Entry entries[] = {
        {&testInputLines, QT_TRANSLATE_NOOP("BLORT_autotester", "Input lines test."), false, lineCount != 0},
    };
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    for (const Entry& entry : entries) {
        entry.activity->isOption = entry.option;
        if (!entry.listed)
            continue;
        entry.activity->name = Tr(entry.title);
        entry.activity->owner = this;
        activities << entry.activity;
    }
    activities << &testInputVoltageRange;
}

BLORT_autotester::~BLORT_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BLORT_autotester::LoadInputLineTable()
{
    lineCount = 0;
    std::fill(std::begin(type), std::end(type), LineNone);
    std::fill(std::begin(nominal), std::end(nominal), 0);
    int volts = 0;
    if (deviceType == QLatin1String("BLORT1"))
        volts = 197;
    else if (deviceType == QLatin1String("BLORT2"))
        volts = 400;
    else
        return;
    for (int k = 0; k < kLines; ++k) {
        type[k] = k < 2 ? LineVoltage : LineShunt;
        nominal[k] = k < 2 ? volts : kShuntFullScale;
    }
    lineCount = kLines;
}

int BLORT_autotester::MeasuredLines() const
{
    int count = 0;
    while (count < kLines && type[count] != LineNone)
        ++count;
    return count;
}

void BLORT_autotester::ReadTestValues()
{
    // A read that fails leaves no fields, never the codes of the previous read.
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    const QStringList fields = testpieces::CompleteFields(operation->GetAnswerText());
    for (int k = 0; k < kLines; ++k) {
        const double x = k < fields.size() ? fields[k].toDouble() : 0.0;
        switch (type[k]) {
        case LineVoltage: values[k] = x * nominal[k] / 65535; break;
        case LineCurrent:
        case LineShunt: values[k] = x * nominal[k] / 32767; break;
        default: values[k] = 0; break;
        }
    }
}

void BLORT_autotester::SetTestParameters()
{
    operation->SetParameters(QString::number(stimulusType) + QLatin1Char(' ') + QString::number(stimulusLevel));
}

void BLORT_autotester::ClearTestParameters()
{
    stimulusType = 0;
    stimulusLevel = 0;
}

bool BLORT_autotester::TTestInputLines::MeasureStep(unsigned inputVolts, unsigned shuntMillivolts, ORVTable& table,
                                                    bool passed[kLines])
{
    auto* tester = static_cast<BLORT_autotester*>(owner);
    if (tester->IsCancelled())
        return false;
    const int lines = tester->MeasuredLines();
    ORVTableRow expected{Tr("Expected value")};
    for (int k = 0; k < lines; ++k)
        expected << (tester->type[k] == LineVoltage ? G2(inputVolts) + Tr(" V") : G2(shuntMillivolts) + Tr(" mV"));
    table << expected;
    if (tester->IsCancelled())
        return false;

    // One stimulus per kind of line: the lines of a kind are judged on the same reading.
    ORVTableRow actual{Tr("Actual value")};
    int stimulated = LineNone;
    bool stepPassed = true;
    for (int k = 0; k < lines; ++k) {
        const bool voltage = tester->type[k] == LineVoltage;
        if (tester->type[k] != stimulated) {
            tester->stimulusType = static_cast<unsigned>(tester->type[k]);
            tester->stimulusLevel = voltage ? inputVolts : shuntMillivolts;
            tester->SetTestParameters();
            tester->Sleep(kSettleMs);
            tester->ReadTestValues();
            stimulated = tester->type[k];
        }
        const double value = tester->values[k];
        actual << G2(value) + (voltage ? Tr(" V") : Tr(" mV"));
        const double limit = voltage ? kVoltageTolerance : kShuntTolerance;
        if (std::fabs(value - tester->stimulusLevel) / tester->nominal[k] > limit) {
            passed[k] = false;
            stepPassed = false;
        }
    }
    table << actual;
    return stepPassed;
}

bool BLORT_autotester::TTestInputLines::Run()
{
    auto* tester = static_cast<BLORT_autotester*>(owner);
    const int lines = tester->MeasuredLines();
    bool testPassed = true;
    static constexpr int kStageVolts[] = {46, 51, 48};
    for (int stage = 1; stage <= 3; ++stage) {
        if (stage != 3 && !tester->testInputVoltageRange.selected)
            continue;
        const int volts = kStageVolts[stage - 1];
        tester->operation->SetVoltage(volts);
        tester->Sleep(500);
        emit tester->TestFactorStatusAdded(Tr("Test at supply voltage of ") + QString::number(volts) + Tr(" volt")
                                               + QStringLiteral("."),
                                           true);
        ORVTable table;
        ORVTableRow header{Tr("Input")};
        for (int k = 1; k <= lines; ++k)
            header << QString::number(k);
        table << header;
        if (tester->IsCancelled())
            return false;

        bool passed[kLines];
        std::fill(std::begin(passed), std::end(passed), true);
        bool stagePassed = true;
        for (const Stimulus& step : kSteps)
            stagePassed = MeasureStep(step.inputVolts, step.shuntMillivolts, table, passed) && stagePassed;

        ORVTableRow result{Tr("Result")};
        for (int k = 0; k < lines; ++k)
            result << (passed[k] ? Tr("Passed") : Tr("Failed"));
        table << result;
        tester->ReportResult(stagePassed, volts, true);
        emit tester->TestTableAdded(table);
        tester->subProgress = static_cast<uint>(33 * stage);
        tester->RefreshProgress();
        testPassed = testPassed && stagePassed;
    }
    status = testPassed ? 0 : 1;
    tester->AddResult(Tr("Overall test result: ") + (testPassed ? Tr("test passed") : Tr("test failed"))
                          + QStringLiteral("."),
                      testPassed);
    return true;
}
