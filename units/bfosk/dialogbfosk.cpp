/*
 * Sends a play request made of a message number and a volume when the operator clicks, provided
 * the test switch is on. The base dialog handles the supply controls, and incoming values are
 * ignored.
 */
#include "units/bfosk/dialogbfosk.h"

#include "operations/standprotocol.h"

#include "ui_dialogbfosk.h"

DialogBFOSK::DialogBFOSK(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BFOSK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBFOSK)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BFOSK"));
}

DialogBFOSK::~DialogBFOSK()
{
    StopThread();
    delete ui;
}

void DialogBFOSK::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
}

void DialogBFOSK::ParseTestValues(const QString&)
{
    // The unit reports nothing; the technician listens.
}

void DialogBFOSK::on_play_message_clicked()
{
    // The test switch enables the play command.
    if (!ui->radio_turn_on_test->isChecked())
        return;
    // The number comes first, then the volume: message 3 at volume 10 gives "3 10".
    Send(
        standprotocol::Request(ui->spinBox_number_message->text() + QLatin1Char(' ') + ui->spinBox_volume->text()));
}
