#include "units/vorka/dialogvorka.h"

#include "ui_dialogvorka.h"

DialogVORKA::DialogVORKA(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("VORK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogVORKA)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BVORKA"));
}

DialogVORKA::~DialogVORKA()
{
    StopThread();
    delete ui;
}

void DialogVORKA::InitDialog()
{
    // The form has no title of its own: the window takes the one of every unit window, the block
    // keeps the family's name.
    SetupWindow(nullptr);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    SetUnitVoltages(QStringLiteral("BVORKA"), 24);
    ui->lineEdit_frequency->setText(QString::number(ui->dial_frequency->value()));
}

QString DialogVORKA::TestOnParams(uint)
{
    // Frequency and the fixed amplitude 1.
    return QString::number(ui->dial_frequency->value()) + QStringLiteral(" 1 ");
}

void DialogVORKA::ParseTestValues(const QString& values)
{
    const int blank = values.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        ui->lineEdit_voltage->clear();
    else
        ui->lineEdit_voltage->setText(values.left(blank));
}

void DialogVORKA::on_dial_frequency_sliderReleased()
{
    UpdateParametersContact();
}

void DialogVORKA::on_dial_frequency_valueChanged(int value)
{
    ui->lineEdit_frequency->setText(QString::number(value));
}
