#include "units/vork/dialogvork.h"

#include "ui_dialogvork.h"

DialogVORK::DialogVORK(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("VORK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogVORK)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BVORK"));
}

DialogVORK::~DialogVORK()
{
    StopThread();
    delete ui;
}

void DialogVORK::InitDialog()
{
    // The form has no title of its own: the window takes the one of every unit window. The stand
    // does not supply this unit, so the window has no supply controls.
    SetupWindow(nullptr);
    BindStandardControls(nullptr, nullptr, ui->radio_turn_on_test, nullptr, nullptr, ui->LedIndicator, ui->ErrLabel);
    ui->lineEdit_volume->setText(QString::number(ui->dial_volume->value()));
    ui->lineEdit_frequency->setText(QString::number(ui->dial_frequency->value()));
}

QString DialogVORK::TestOnParams(uint)
{
    return QString::number(ui->dial_frequency->value()) + QLatin1Char(' ') + QString::number(ui->dial_volume->value())
           + QLatin1Char(' ');
}

void DialogVORK::ParseTestValues(const QString&)
{
    // The unit has nothing to measure.
}

void DialogVORK::on_dial_volume_valueChanged(int value)
{
    ui->lineEdit_volume->setText(QString::number(value));
}

void DialogVORK::on_dial_frequency_valueChanged(int value)
{
    ui->lineEdit_frequency->setText(QString::number(value));
}

void DialogVORK::on_dial_volume_sliderReleased()
{
    UpdateParametersContact();
}

void DialogVORK::on_dial_frequency_sliderReleased()
{
    UpdateParametersContact();
}
