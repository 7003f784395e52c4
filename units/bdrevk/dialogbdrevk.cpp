/*
 * Builds the stand's parameter texts from the supply and load widgets and shows the one value that
 * comes back. The constructor creates the widgets, lets InitDialog bind them and then starts the
 * unit; the destructor stops the thread before the widgets go, because ParseTestValues writes to
 * them.
 */
#include "units/bdrevk/dialogbdrevk.h"

#include "framework/supplyblock.h"
#include "framework/valuesfields.h"

#include "ui_dialogbdrevk.h"

#include <QSpinBox>

DialogBDREVK::DialogBDREVK(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(tr("BDREVK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBDREVK)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BDREVK"));
}

DialogBDREVK::~DialogBDREVK()
{
    StopThread();
    delete ui;
}

void DialogBDREVK::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    SupplyBlock* supply = ui->supplyBlock;
    BindStandardControls(supply->Voltage(), supply->TurnOn(), ui->radio_turn_on_test, supply->Current(),
                         supply->Power(), ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);
    SetUnitVoltages(QStringLiteral("BDREVK"), 48, 155);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBDREVK::UpdateParametersPS);
}

QString DialogBDREVK::TestOnParams(uint)
{
    // The 1 is the same as in FillResistanceCombo, so that the chosen index is looked up in the
    // list it came from.
    return TextSupplyVolts() + QLatin1Char(' ')
         + QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex()));
}

QString DialogBDREVK::TestOffParams(uint)
{
    // The supply voltage stays as set, with a fixed 26 in the place of the load code.
    return TextSupplyVolts() + QStringLiteral(" 26");
}

void DialogBDREVK::ParseTestValues(const QString& values)
{
    TakeValueFields(values, 1, [this](int, const QString& text) {
        ui->lineEdit_voltage_bhumra_adc->setText(text);
        return true;
    });
}
