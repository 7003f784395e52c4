/*
 * Sets up output voltage tests around a 48 V supply and adds a power switch test for one model.
 * The constructor fills in the voltages, limits and load that the inherited activities work with,
 * then rebuilds the activity list. The switch test prompts the operator, reads the output in both
 * switch positions and hands a two-row table to FinishWithTable. A wait that is cut short makes it
 * return false, and then no table is handed over.
 */
#include "units/bdrevk/bdrevk_autotester.h"

#include "operations/operationorv.h"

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
    : OutputVoltageTester(deviceName, serial, parent,
                          {"BDREVK_autotester", QT_TRANSLATE_NOOP("BDREVK_autotester", "Test output voltage with no load."),
                           QT_TRANSLATE_NOOP("BDREVK_autotester", "Test output voltage under load."),
                           QT_TRANSLATE_NOOP("BDREVK_autotester", "Input voltage range check.")})
{
    skipIdentification = true;
    supplyVoltage = kNormalVolts;
    minVoltage = 35;
    maxVoltage = 155;
    normalVoltage = kNormalVolts;
    // The load and the upper no-load limit are assigned after this reset, so nothing it writes can
    // replace them.
    ResetTestParameters();
    loadUnderLoad = kTestLoad;
    noLoadUpperVolts = 53;
    testSwitch.name = Tr(QT_TRANSLATE_NOOP("BDREVK_autotester", "Test switch."));
    testSwitch.owner = this;
    // The list is built anew so that the switch test can stand ahead of the inherited activities.
    activities.clear();
    // Only BDREVK1 has the power switch.
    if (deviceType == QLatin1String("BDREVK1"))
        activities << &testSwitch;
    activities << &testOutputVoltageNoLoad << &testOutputVoltageUnderLoad << &testInputVoltageRange;
}

BDREVK_autotester::~BDREVK_autotester()
{
    // testSwitch is destroyed with this object, so the thread has to end first.
    if (isRunning())
        Stop();
}

QString BDREVK_autotester::OutputVoltageText(const QString& answer) const
{
    qDebug() << answer;
    return answer.trimmed();
}

bool BDREVK_autotester::TTestSwitch::Run()
{
    auto* tester = static_cast<BDREVK_autotester*>(owner);
    ORVTable table;
    table << ORVTableRow{Tr("Switch state"), Tr("Output voltage"), Tr("Result")};
    // A reading that is no number passes neither row.
    auto row = [tester](const QString& state, bool (*judge)(long)) {
        const std::optional<double> volts = tester->ReadTestValues();
        // The rounded volts are judged: 5.4 counts as 5 and passes as off, 45.5 counts as 46 and
        // passes as on, 45.4 counts as 45 and fails.
        const bool ok = volts && judge(std::lround(*volts));
        const QString cell = volts ? QString::number(std::lround(*volts)) + Tr(" V.") : QStringLiteral("-");
        return std::make_pair(ok, ORVTableRow{state, cell, ok ? Tr("Passed") : Tr("Failed")});
    };

    tester->WaitUserResponse(Tr("Turn power swich off, please."));
    // The supply is set after the operator has answered, and the second half of the test relies on
    // the same setting.
    tester->operation->SetVoltage(kNormalVolts);
    if (!tester->Sleep(kSwitchSettleMs))
        return false;
    const auto off = row(Tr("Off"), [](long volts) { return volts <= kOffMaxVolts; });
    tester->subProgress = 50;
    tester->RefreshProgress();
    table << off.second;

    tester->WaitUserResponse(Tr("Turn power swich on, please."));
    if (!tester->Sleep(kSwitchSettleMs))
        return false;
    const auto on = row(Tr("On"), [](long volts) { return volts >= kOnMinVolts; });
    tester->subProgress = 100;
    tester->RefreshProgress();
    table << on.second;

    const bool passed = off.first && on.first;
    return testpieces::FinishWithTable(tester, this, true, passed, kNormalVolts, table);
}
