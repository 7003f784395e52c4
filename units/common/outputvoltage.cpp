#include "units/common/outputvoltage.h"

#include "operations/operationorv.h"

#include <cmath>

namespace outputvoltage {

namespace {

// Each step waits this long for the output to settle.
constexpr uint32_t kSettleMs = 15000;

} // namespace

std::optional<long> RoundedUp(const std::optional<double>& volts)
{
    if (!volts || !std::isfinite(*volts))
        return std::nullopt;
    return static_cast<long>(std::ceil(*volts));
}

Verdict Run(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
         const GenericAutotester::GenericAutotestActivity* rangeOption, const testpieces::Texts& tr, const Row& row,
         const std::function<void(int volts)>& apply, const std::function<std::optional<double>()>& read)
{
    ORVTable table;
    table << ORVTableRow{tr("Input voltages"), tr("Output voltages"), tr("Result")};
    bool passed = true;
    for (int step = 1; step <= 3; ++step) {
        if (step < 3 && (rangeOption == nullptr || !rangeOption->selected))
            continue;
        const int volts = row.volts[step - 1];
        apply(volts);
        // A reading after a wait that a cancel cut short was taken before the output settled.
        if (!tester->Sleep(kSettleMs))
            return Verdict::CutShort;
        const std::optional<long> output = RoundedUp(read());
        const bool ok = output && *output >= row.lower && *output <= row.upper;
        passed = passed && ok;
        table << ORVTableRow{testpieces::VoltsCell(tr, volts), output ? QString::number(*output) : QStringLiteral("-"),
                             ok ? tr("Passed") : tr("Failed")};
        tester->subProgress = static_cast<uint>(33 * step);
        tester->RefreshProgress();
    }
    activity->status = passed ? 0 : 1;
    tester->ReportResult(passed, row.reportVolts, true);
    tester->AddTable(table);
    return VerdictOf(passed);
}

} // namespace outputvoltage

OutputVoltageTester::OutputVoltageTester(const QString& deviceName, const QString& serial, QObject* parent,
                                         const Names& names)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testInputVoltageRange(this, testpieces::Texts{names.context}, names.range)
    , texts{names.context}
{
    testOutputVoltageNoLoad.name = texts(names.noLoad);
    testOutputVoltageUnderLoad.name = texts(names.underLoad);
    testOutputVoltageNoLoad.owner = this;
    testOutputVoltageUnderLoad.owner = this;
}

OutputVoltageTester::~OutputVoltageTester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

QString OutputVoltageTester::TestParameters() const
{
    return paramPrefix + QString::number(paramVoltage) + QLatin1Char(' ') + QString::number(paramLoad) + QLatin1Char(' ');
}

void OutputVoltageTester::SetTestParameters()
{
    operation->SetParameters(TestParameters());
}

std::optional<double> OutputVoltageTester::ReadTestValues()
{
    operation->GetTestValues();
    bool ok = false;
    const double volts = OutputVoltageText(operation->GetAnswerText()).toDouble(&ok);
    outputVoltage = ok ? volts : 0.0;
    if (!ok || !std::isfinite(volts))
        return std::nullopt;
    return volts;
}

void OutputVoltageTester::ResetTestParameters()
{
    paramVoltage = normalVoltage;
    paramLoad = OperationORV::kTurnOnLoad;
}

void OutputVoltageTester::ApplyOutputStep(int volts, bool underLoad)
{
    paramVoltage = volts;
    paramLoad = underLoad ? loadUnderLoad : 0;
    // The BDREVK handler sets a text's volts every time, the BKORD one only with a change of load: the
    // supply is set apart from the text only when the text did not set it. A voltage that switches
    // the BKORD supply path on again leaves the lightest load on M4, and the stand side puts the
    // step's load back before the volts.
    operation->SetParametersWithVoltage(TestParameters(), volts);
}

bool OutputVoltageTester::TTestOutputVoltage::Run()
{
    auto* tester = static_cast<OutputVoltageTester*>(owner);
    const outputvoltage::Row row{{tester->minVoltage, tester->maxVoltage, tester->normalVoltage},
                                 46,
                                 underLoad ? 51 : tester->noLoadUpperVolts,
                                 tester->normalVoltage};
    const Verdict verdict = outputvoltage::Run(
        tester, this, &tester->testInputVoltageRange, tester->texts, row,
        [tester, this](int volts) { tester->ApplyOutputStep(volts, underLoad); },
        [tester] { return tester->ReadTestValues(); });
    // A failed output is reported and the run goes on; a cut settle wait ends the test unjudged.
    if (verdict == Verdict::CutShort)
        return false;
    tester->AfterOutputTest();
    return true;
}
