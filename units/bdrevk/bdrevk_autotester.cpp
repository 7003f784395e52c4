#include "units/bdrevk/bdrevk_autotester.h"

#include "operations/operationorv.h"
#include "units/common/outputvoltage.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

const testpieces::Texts Tr{"BDREVK_autotester"};

constexpr int kNormalVolts = 48;
// The load of the under-load test (the "14.2 Om" step).
constexpr int kTestLoad = 6;
// The switch test: the output with the switch off and on.
constexpr long kOffMaxVolts = 5;
constexpr long kOnMinVolts = 46;
constexpr uint32_t kSwitchSettleMs = 5000;

} // namespace

BDREVK_autotester::BDREVK_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BDREVK_autotester", "Input voltage range check."))
{
    skipIdentification = true;
    supplyVoltage = kNormalVolts;
    struct Entry {
        GenericAutotestActivity* activity;
        const char* title;
    };
    const Entry entries[] = {
        {&testSwitch, QT_TRANSLATE_NOOP("BDREVK_autotester", "Test switch.")},
        {&testOutputVoltageNoLoad, QT_TRANSLATE_NOOP("BDREVK_autotester", "Test output voltage with no load.")},
        {&testOutputVoltageUnderLoad, QT_TRANSLATE_NOOP("BDREVK_autotester", "Test output voltage under load.")},
    };
    activities.clear();
    for (const Entry& entry : entries) {
        entry.activity->name = Tr(entry.title);
        entry.activity->owner = this;
        // Only BDREVK1 has the power switch.
        if (entry.activity == &testSwitch && deviceType != QLatin1String("BDREVK1"))
            continue;
        activities << entry.activity;
    }
    activities << &testInputVoltageRange;
}

BDREVK_autotester::~BDREVK_autotester()
{
    if (isRunning())
        Stop();
}

void BDREVK_autotester::SetTestParameters()
{
    operation->SetParameters(QString::number(paramVoltage) + QLatin1Char(' ') + QString::number(paramLoad)
                             + QLatin1Char(' '));
}

std::optional<double> BDREVK_autotester::ReadTestValues()
{
    operation->GetTestValues();
    const QString text = operation->GetAnswerText();
    qDebug() << text;
    bool ok = false;
    const double volts = text.trimmed().toDouble(&ok);
    outputVoltage = ok ? volts : 0.0;
    if (!ok || !std::isfinite(volts))
        return std::nullopt;
    return volts;
}

void BDREVK_autotester::ResetTestParameters()
{
    paramVoltage = kNormalVolts;
    paramLoad = 26;
}

bool BDREVK_autotester::TTestOutputVoltage::TestOutputVoltage(bool underLoad)
{
    auto* tester = static_cast<BDREVK_autotester*>(owner);
    const outputvoltage::Row row{{35, 155, kNormalVolts}, 46, underLoad ? 51 : 53, kNormalVolts};
    outputvoltage::Run(
        tester, this, &tester->testInputVoltageRange, Tr, row,
        [tester, underLoad](int volts) {
            tester->paramVoltage = volts;
            tester->paramLoad = underLoad ? kTestLoad : 0;
            tester->SetTestParameters();
        },
        [tester] { return tester->ReadTestValues(); });
    return true;
}

bool BDREVK_autotester::TTestSwitch::Run()
{
    auto* tester = static_cast<BDREVK_autotester*>(owner);
    ORVTable table;
    table << ORVTableRow{Tr("Switch state"), Tr("Output voltage"), Tr("Result")};
    // A reading that is no number passes neither row.
    auto row = [tester](const QString& state, bool (*judge)(long)) {
        const std::optional<double> volts = tester->ReadTestValues();
        const bool ok = volts && judge(std::lround(*volts));
        const QString cell = volts ? QString::number(std::lround(*volts)) + Tr(" V.") : QStringLiteral("-");
        return std::make_pair(ok, ORVTableRow{state, cell, ok ? Tr("Passed") : Tr("Failed")});
    };

    tester->WaitUserResponse(Tr("Turn power swich off, please."));
    tester->operation->SetVoltage(kNormalVolts);
    tester->Sleep(kSwitchSettleMs);
    const auto off = row(Tr("Off"), [](long volts) { return volts <= kOffMaxVolts; });
    tester->subProgress = 50;
    tester->RefreshProgress();
    table << off.second;

    tester->WaitUserResponse(Tr("Turn power swich on, please."));
    tester->Sleep(kSwitchSettleMs);
    const auto on = row(Tr("On"), [](long volts) { return volts >= kOnMinVolts; });
    tester->subProgress = 100;
    tester->RefreshProgress();
    table << on.second;

    const bool passed = off.first && on.first;
    status = passed ? 0 : 1;
    tester->ReportResult(passed, kNormalVolts, true);
    emit tester->TestTableAdded(table);
    return true;
}
