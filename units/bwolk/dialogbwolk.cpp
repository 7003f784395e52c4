/*
 * Shows what a BWOLK unit reports of its GPS receiver and GPRS modem in the manual test window.
 * The constructor creates and binds the widgets before it starts the unit, and the destructor
 * stops the thread before it deletes them. In between, ParseTestValues fills the window from each
 * values text, field by field, and leaves alone what a short text does not reach.
 */
#include "units/bwolk/dialogbwolk.h"

#include "framework/valuesfields.h"

#include "ui_dialogbwolk.h"

DialogBWOLK::DialogBWOLK(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BWOLK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBWOLK)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BWOLK"));
}

DialogBWOLK::~DialogBWOLK()
{
    StopThread();
    delete ui;
}

void DialogBWOLK::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
}

void DialogBWOLK::ParseTestValues(const QString& values)
{
    // The clock runs while the time the unit reports changes from one values text to the next, in
    // any BWOLK window of this program run.
    static QString lastGpsTime;

    QStringList fields;
    TakeValueFields(values, 6, [&fields](int, const QString& field) {
        fields << field;
        return true;
    });
    if (fields.size() > 0)
        ui->lineEdit_latitude->setText(fields[0]);
    if (fields.size() > 1) {
        ui->lineEdit_longitude->setText(fields[1]);
        // toUInt accepts a leading plus, so the sign is ruled out separately: "37" shows OK, while
        // "+37", "-37" and "0" show FALSE.
        bool ok = false;
        const uint longitude = fields[1].toUInt(&ok, 10);
        ui->label_gps_connect->setText(ok && longitude != 0 && !fields[1].startsWith(QLatin1Char('+'))
                                           ? QStringLiteral("OK")
                                           : QStringLiteral("FALSE"));
    }
    if (fields.size() > 2) {
        // The time is compared as text: "10:20:30" followed by "10:20:31" shows OK, and a second
        // "10:20:31" shows FALSE.
        if (fields[2] == lastGpsTime) {
            ui->label_work_gps->setText(QStringLiteral("FALSE"));
        } else {
            lastGpsTime = fields[2];
            ui->label_work_gps->setText(QStringLiteral("OK"));
        }
    }
    // Field 2 is certain to be there once field 3 is, so both can be read under this one check.
    if (fields.size() > 3)
        ui->lineEdit_clock->setText(fields[2] + QLatin1Char(' ') + fields[3]);
    if (fields.size() > 4)
        ui->lineEdit_speed->setText(fields[4]);
    if (fields.size() > 5) {
        ui->label_work_gprs->setText(fields[5] == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("OK"));
        ui->label_gprs_code->setText(fields[5]);
    }
}
