/*
 * Ties the form of the manual BHESP window to the stand's parameter and value texts. The
 * constructor creates the form, lets InitDialog bind it and starts the unit last. A change of a
 * test setting calls UpdateParametersPS; TestOnParams builds the six fields from the form, and
 * ParseTestValues shows the five measured values.
 */
#include "units/bhesp/dialogbhesp.h"

#include "framework/valuesfields.h"

#include "ui_dialogbhesp.h"

DialogBHESP::DialogBHESP(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BHESP"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBHESP)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BHESP"));
}

DialogBHESP::~DialogBHESP()
{
    StopThread();
    delete ui;
}

void DialogBHESP::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // The list is filled before its signal is connected, so filling it sends no parameters.
    FillResistanceCombo(ui->comboBox_load_test, 1);
    // Typed values go out when their editing ends; choices at once.
    connect(ui->spinBox_voltage_test, &QSpinBox::editingFinished, this, &DialogBHESP::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBHESP::UpdateParametersPS);
    connect(ui->doubleSpinBox_porosity, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &DialogBHESP::UpdateParametersPS);
    connect(ui->spinBox_frequency, &QSpinBox::editingFinished, this, &DialogBHESP::UpdateParametersPS);
    connect(ui->radio_turn_on_rele, &QRadioButton::toggled, this, &DialogBHESP::UpdateParametersPS);
    connect(ui->radio_turn_on_UVS, &QRadioButton::toggled, this, &DialogBHESP::UpdateParametersPS);
}

QString DialogBHESP::TestOnParams(uint)
{
    // The order of the fields is the format: 48 V, load code 20, frequency 100, ratio 0.5, UVS on
    // and relay off give "48 20 100 0.5 1 0". The load code is looked up in list 1, the list
    // InitDialog filled the combo from.
    const QStringList fields = {
        ui->spinBox_voltage_test->text(),
        QString::number(uint(LoadCode(1, ui->comboBox_load_test->currentIndex()))),
        ui->spinBox_frequency->text(),
        // The stand side reads the duty ratio with the same locale.
        ui->doubleSpinBox_porosity->text(),
        ui->radio_turn_on_UVS->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        ui->radio_turn_on_rele->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
    };
    return fields.join(QLatin1Char(' '));
}

QString DialogBHESP::TestOffParams(uint)
{
    // No test supply, the lightest load, outputs at rest; the missing relay field reads as 0.
    return QStringLiteral("0 26 50 0 0");
}

void DialogBHESP::ParseTestValues(const QString& values)
{
    // The order is that of the incoming fields, and the count of five below must match this array,
    // or the index could run past its end.
    QLineEdit* const readOuts[] = {ui->lineEdit_current_test, ui->lineEdit_frequency, ui->lineEdit_porosity,
                                   ui->lineEdit_voltage_bhumra_adc, ui->lineEdit_voltage_trend};
    TakeValueFields(values, 5, [&readOuts](int index, const QString& field) {
        readOuts[index]->setText(field);
        return true;
    });
}
