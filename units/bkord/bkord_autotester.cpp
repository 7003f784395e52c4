#include "units/bkord/bkord_autotester.h"

#include "operations/blocktesmar.h"
#include "operations/operationorv.h"
#include "units/common/outputvoltage.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

const testpieces::Texts Tr{"BKORD_autotester"};

// Per-model values: highest, normal and lowest input, the power test's current limit and the load of
// the under-load test.
struct ModelRow {
    uint model; // 0: any other
    int maxVoltage, normalVoltage, minVoltage;
    uint currentLimitMa;
    int loadUnderLoad;
};
const ModelRow kModels[] = {
    {51, 145, 110, 35, 1250, 9},
    {52, 170, 75, 40, 1000, 13},
    {0, 90, 50, 35, 2000, 7},
};

constexpr uint32_t kPowerSettleMs = 5000;
constexpr uint32_t kAfterTestMs = 5000;

bool HasCan(uint model)
{
    return model == 1 || model == 11 || model == 12;
}

} // namespace

BKORD_autotester::BKORD_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BKORD_autotester", "Power consumption test."),
                           testpieces::PowerTestRow{{180.0, 2000.0}})
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BKORD_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BKORD_autotester", "Input voltage range check."))
{
    const uint model = BlockTESMAR::ExtractNumber(deviceName);
    const ModelRow* row = &kModels[sizeof kModels / sizeof kModels[0] - 1];
    for (const ModelRow& entry : kModels) {
        if (entry.model == model) {
            row = &entry;
            break;
        }
    }
    maxVoltage = row->maxVoltage;
    normalVoltage = row->normalVoltage;
    minVoltage = row->minVoltage;
    currentLimitMa = row->currentLimitMa;
    loadUnderLoad = row->loadUnderLoad;
    paramVoltage = normalVoltage;
    paramLoad = 26;
    supplyVoltage = normalVoltage;

    // The power test runs at the highest input under load, and leaves the output unloaded at 0 V.
    testpieces::PowerTestRow& power = testPowerConsumption.row;
    power.limits.maxMilliamps = currentLimitMa;
    power.settleMs = kPowerSettleMs;
    power.volts = maxVoltage;
    power.powerUp = [this](GenericAutotester*) {
        paramVoltage = maxVoltage;
        paramLoad = loadUnderLoad;
        SetTestParameters();
    };
    power.afterTable = [this](GenericAutotester*) {
        paramVoltage = 0;
        paramLoad = 26;
        SetTestParameters();
        Sleep(kAfterTestMs);
    };
    testCan.row = testpieces::CanTestRow{5000, "", {minVoltage, maxVoltage, normalVoltage}};

    testOutputVoltageNoLoad.name = Tr(QT_TRANSLATE_NOOP("BKORD_autotester", "Test output voltage with no load."));
    testOutputVoltageUnderLoad.name = Tr(QT_TRANSLATE_NOOP("BKORD_autotester", "Test output voltage under load."));
    testOutputVoltageNoLoad.owner = this;
    testOutputVoltageUnderLoad.owner = this;

    activities.clear();
    activities << &testPowerConsumption;
    if (HasCan(model))
        activities << &testCan;
    else
        skipIdentification = true;
    activities << &testOutputVoltageNoLoad << &testOutputVoltageUnderLoad << &testInputVoltageRange;
}

BKORD_autotester::~BKORD_autotester()
{
    if (isRunning())
        Stop();
}

void BKORD_autotester::SetTestParameters()
{
    operation->SetParameters(QStringLiteral("0 ") + QString::number(paramVoltage) + QLatin1Char(' ')
                             + QString::number(paramLoad) + QLatin1Char(' '));
}

std::optional<double> BKORD_autotester::ReadTestValues()
{
    operation->GetTestValues();
    const QStringList fields = testpieces::CompleteFields(operation->GetAnswerText());
    bool ok = false;
    const double volts = fields.isEmpty() ? 0.0 : fields[0].toDouble(&ok);
    outputVoltage = ok ? volts : 0.0;
    qDebug() << "Voltage: " << outputVoltage << "; ";
    if (!ok || !std::isfinite(volts))
        return std::nullopt;
    return volts;
}

void BKORD_autotester::ResetTestParameters()
{
    paramVoltage = normalVoltage;
    paramLoad = 26;
}

bool BKORD_autotester::TTestOutputVoltage::TestOutputVoltage(bool underLoad)
{
    auto* tester = static_cast<BKORD_autotester*>(owner);
    const outputvoltage::Row row{
        {tester->minVoltage, tester->maxVoltage, tester->normalVoltage}, 46, 51, tester->normalVoltage};
    outputvoltage::Run(
        tester, this, &tester->testInputVoltageRange, Tr, row,
        [tester, underLoad](int volts) {
            tester->paramVoltage = volts;
            tester->paramLoad = underLoad ? tester->loadUnderLoad : 0;
            tester->SetTestParameters();
            // The stand side sets the supply only with a change of load: every step sets its own.
            tester->operation->SetVoltage(volts);
        },
        [tester] { return tester->ReadTestValues(); });
    tester->paramVoltage = 0;
    tester->paramLoad = 26;
    tester->SetTestParameters();
    tester->Sleep(kAfterTestMs);
    return true;
}
