/*
 * Sets up the output voltage tests of the base class for one BKORD model and adds a power test
 * and, where the model has it, a CAN test. The model number taken from the device name selects a
 * table row, whose voltages, current limit and load feed all the tests. AfterOutputTest serves
 * both the base class and the power test, so either ends with the same reset of the output.
 */
#include "units/bkord/bkord_autotester.h"
#include "units/bkord/bkordmodels.h"

#include "operations/blocktesmar.h"
#include "operations/operationorv.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

const testpieces::Texts Tr{"BKORD_autotester"};

constexpr uint32_t kPowerSettleMs = 5000;
constexpr uint32_t kAfterTestMs = 5000;

// A model that is not listed here runs without the CAN test, and the constructor sets
// skipIdentification for it.
bool HasCan(uint model)
{
    return model == 1 || model == 11 || model == 12;
}

} // namespace

BKORD_autotester::BKORD_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : OutputVoltageTester(deviceName, serial, parent,
                          {"BKORD_autotester", QT_TRANSLATE_NOOP("BKORD_autotester", "Test output voltage with no load."),
                           QT_TRANSLATE_NOOP("BKORD_autotester", "Test output voltage under load."),
                           QT_TRANSLATE_NOOP("BKORD_autotester", "Input voltage range check.")})
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BKORD_autotester", "Power consumption test."),
                           testpieces::PowerTestRow{{180.0, 2000.0}})
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BKORD_autotester", "CAN bus exchange test."), &testInputVoltageRange)
{
    paramPrefix = QStringLiteral("0 ");
    const uint model = BlockTESMAR::ExtractNumber(deviceName);
    // A number without a row of its own gets the last row: 90, 50 and 35 V, 2000 mA and load 7.
    const bkord::Model* row = &bkord::ModelOf(model);
    maxVoltage = row->maxVoltage;
    normalVoltage = row->normalVoltage;
    minVoltage = row->minVoltage;
    currentLimitMa = row->currentLimitMa;
    loadUnderLoad = row->loadUnderLoad;
    ResetTestParameters();
    supplyVoltage = normalVoltage;

    // The power test runs at the highest input under load, and leaves the output unloaded at 0 V.
    testpieces::PowerTestRow& power = testPowerConsumption.row;
    // Replaces the upper limit given in the initializer list: 1250 for model 51, 1000 for model
    // 52. The hooks below read the members when the test runs, not now.
    power.limits.maxMilliamps = currentLimitMa;
    power.settleMs = kPowerSettleMs;
    power.volts = maxVoltage;
    power.powerUp = [this](GenericAutotester*) { ApplyOutputStep(maxVoltage, true); };
    power.afterTable = [this](GenericAutotester*) { AfterOutputTest(); };
    // The voltages end with the normal one: model 11 gets 35, 90, 50.
    testCan.row = testpieces::CanTestRow{5000, {minVoltage, maxVoltage, normalVoltage}};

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
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

// The text is returned as it came, even when it is no number; the 0.0 used then is just for the
// log. Without a complete field the result is empty.
QString BKORD_autotester::OutputVoltageText(const QString& answer) const
{
    const QStringList fields = testpieces::CompleteFields(answer);
    const QString text = fields.isEmpty() ? QString() : fields[0];
    bool ok = false;
    const double volts = text.toDouble(&ok);
    qDebug() << "Voltage: " << (ok ? volts : 0.0) << "; ";
    return text;
}

void BKORD_autotester::AfterOutputTest()
{
    // Both values must be set before SetTestParameters is called, or the former voltage and load
    // would still apply.
    paramVoltage = 0;
    paramLoad = OperationORV::kTurnOnLoad;
    SetTestParameters();
    // The test's verdict is reported already: this wait only lets the reset settle, and a cancel
    // that cuts it short changes nothing.
    (void)Sleep(kAfterTestMs);
}
