/*
 * Feeds a BGLIMA unit from the stand, puts a chosen load on it and shows the two voltages it
 * reports. The supply text and a load code go out together as one parameter text, built by
 * TestOnParams or TestOffParams, and ParseTestValues puts the answer's fields into the two edits.
 */
#include "units/bglima/dialogbglima.h"

#include "framework/valuesfields.h"

#include "ui_dialogbglima.h"

namespace {

// The load code of the list's first entry, "1200 Om": the idle load.
constexpr int kIdleLoad = 26;

} // namespace

DialogBGLIMA::DialogBGLIMA(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(tr("GLIM"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBGLIMA)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BGLIMA"));
}

DialogBGLIMA::~DialogBGLIMA()
{
    StopThread();
    delete ui;
}

void DialogBGLIMA::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // TestOnParams looks its code up in the same list 1. Filling comes before the connection, so
    // it calls no update.
    FillResistanceCombo(ui->comboBox_load_test, 1);
    SetUnitVoltages(QStringLiteral("GLIMA"), 110, 160);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBGLIMA::UpdateParametersPS);
}

QString DialogBGLIMA::TestOnParams(uint)
{
    return TextSupplyVolts() + QLatin1Char(' ') + QString::number(uint(LoadCode(1, ui->comboBox_load_test->currentIndex())));
}

QString DialogBGLIMA::TestOffParams(uint)
{
    // Keeps the supply as set and only swaps the chosen load for the idle one, so the text ends in
    // " 26".
    return TextSupplyVolts() + QLatin1Char(' ') + QString::number(kIdleLoad);
}

void DialogBGLIMA::ParseTestValues(const QString& values)
{
    // Field 0 is the 48 V output; every later field goes to the 24 V edit, the last one staying.
    TakeValueFields(values, values.size() + 1, [this](int index, const QString& field) {
        (index == 0 ? ui->lineEdit_voltage_bhumra_adc : ui->lineEdit_voltage_out_adc)->setText(field);
        return true;
    });
}

void DialogBGLIMA::on_spinBox_voltage_editingFinished()
{
}
