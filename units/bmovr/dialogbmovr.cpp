/*
 * Tests a BMOVR unit on one of two CAN channels and shows the fields of the stand's answer.
 * Changing the channel prompts for the matching sockets and then updates the parameters, which
 * TestOnParams builds from the group, the channel and the serial number.
 */
#include "units/bmovr/dialogbmovr.h"

#include "framework/valuesfields.h"

#include "ui_dialogbmovr.h"

DialogBMOVR::DialogBMOVR(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BMOVR"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBMOVR)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BMOVR"));
}

DialogBMOVR::~DialogBMOVR()
{
    StopThread();
    delete ui;
}

void DialogBMOVR::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // Called directly, so the first parameters go without the socket prompt that a change of
    // channel brings.
    UpdateParametersContact();
}

QString DialogBMOVR::TestOnParams(uint group)
{
    // Group 0 on channel 1 with serial 123 gives "0 1 123 ", with a blank after the last field
    // too.
    return QString::number(group) + QLatin1Char(' ')
           + (ui->radioButton_can1->isChecked() ? QStringLiteral("1 ") : QStringLiteral("2 "))
           + QString::number(serial) + QLatin1Char(' ');
}

QString DialogBMOVR::TestOffParams(uint)
{
    return QStringLiteral("0");
}

void DialogBMOVR::on_radioButton_can1_toggled(bool)
{
    // setupUi connects this slot by its name, so renaming it or the button breaks the link. It
    // runs when the button goes on and when it goes off, which covers both channels.
    ShowSocketPrompt();
    UpdateParametersContact();
}

void DialogBMOVR::ShowSocketPrompt()
{
    const bool first = ui->radioButton_can1->isChecked();
    // The sockets' words in the technician's language, as the sentence around them.
    const QString gateway = first ? tr(" (CAN-2) to X1 ") : tr(" (CAN-2) to X3 ");
    const QString module = first ? tr(" (M-1)X3-7K to X5 ") : tr(" (M-1)X3-7K to X7 ");
    ShowInformationMessage(tr("Connect socket") + QStringLiteral("\r\n") + gateway + QStringLiteral("\r\n") + module
                           + tr("then press OK."));
}

void DialogBMOVR::ParseTestValues(const QString& values)
{
    // Field 0 (the stand's ADC reading) is not shown.
    QLineEdit* const edits[] = {ui->lineEdit_ID, ui->lineEdit_In, ui->lineEdit_Out};
    // The limit of four fields and the three edits belong together: index 3 lands in edits[2], and
    // a fifth field would need another edit.
    TakeValueFields(values, 4, [&edits](int index, const QString& field) {
        if (index > 0)
            edits[index - 1]->setText(field);
        return true;
    });
}
