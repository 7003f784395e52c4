/*
 * Builds the manual test window of a BWERN unit, shows the stand's values texts in it and sends
 * the unit a new clock setting. The constructor creates the widgets, fits them to the unit's model
 * in InitDialog and only then starts the unit. ParseTestValues shows the values texts, while the
 * button's slot turns the six time and date fields into one request.
 */
#include "units/bwern/dialogbwern.h"

#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogbwern.h"

#include <QDateTime>
#include <QDebug>

DialogBWERN::DialogBWERN(uint devNumber, uint serial, uint nodeId, const QString& unitName, QWidget* parent)
    : StandartInfoDialog(unitName, devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBWERN)
{
    // The widgets must exist before InitDialog, which hides, fills and binds them.
    ui->setupUi(this);
    InitDialog();
    // The full unit name goes first, so the model number stands twice (BWERN7M7): the stand knows the
    // unit by the name's prefix.
    StartUnit(displayName);
}

DialogBWERN::~DialogBWERN()
{
    // The thread is stopped while ui still exists, because ParseTestValues writes through it.
    StopThread();
    delete ui;
}

void DialogBWERN::InitDialog()
{
    // The unit that carries its own WEXEL supply and the one with the high-power supply look alike.
    const bool selfSupplied = displayName == QLatin1String("BWERN7M") || displayName == QLatin1String("BWERN7");
    const QString label = displayName == QLatin1String("BWERN7M") ? QStringLiteral("BWERN-7М")
                                                                  : QStringLiteral("BWERN-") + QString::number(devNumber);
    SetupWindow(ui->groupBox_block);
    setWindowTitle(QStringLiteral("Окно проверки ") + label + QStringLiteral(" # ") + QString::number(serial));
    ui->groupBox_block->setTitle(label);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);

    if (selfSupplied) {
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 ui->label_9, ui->spinBox_hour, ui->spinBox_minut, ui->spinBox_second, ui->spinBox_day,
                 ui->spinBox_month, ui->spinBox_year, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_7,
                 ui->label_8, ui->button_set_date})
            widget->hide();
        // A spacer is not a widget and cannot be hidden, so it is shrunk to nothing to close the
        // gap the hidden clock fields leave.
        ui->verticalSpacer_rtc->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    ui->groupBox_VOSKEL->hide();
    ui->groupBox_ext_WEXEL->hide();
    ui->groupBox_CAN2->setVisible(devNumber == 5);

    // The clock is read once, so that time and date belong together even around midnight. The
    // fields do not run on afterwards: the button sends what they show at the click.
    const QDateTime now = QDateTime::currentDateTime();
    ui->spinBox_hour->setValue(now.time().hour());
    ui->spinBox_minut->setValue(now.time().minute());
    ui->spinBox_second->setValue(now.time().second());
    ui->spinBox_day->setValue(now.date().day());
    ui->spinBox_month->setValue(now.date().month());
    // The field holds the year without its century: 2031 becomes "31" and then 31.
    ui->spinBox_year->setValue(now.date().toString(QStringLiteral("yy")).toInt());
}

void DialogBWERN::ParseTestValues(const QString& values)
{
    qDebug() << "Info:" << values;
    QStringList fields;
    TakeValueFields(values, 4, [&fields](int, const QString& field) {
        fields << field;
        return true;
    });
    if (fields.size() > 0)
        ui->lineEdit_WEXEL_9V->setText(fields[0]);
    if (fields.size() > 1)
        ui->label_result_test_WEXEL->setText(fields[1]);
    // Fields 2 and 3 share one line, so it changes only when both have come; a shorter text leaves
    // the earlier contents standing.
    if (fields.size() > 3)
        ui->lineEdit_info->setText(fields[2] + QStringLiteral("  ") + fields[3]);
}

void DialogBWERN::on_button_set_date_clicked()
{
    if (!ui->radio_turn_on_test->isChecked())
        return;
    // Numbers are sent without leading zeros and the text ends in a blank: 09:05:00 on 3 July 2031
    // gives "9:5:0 3/7/31 ".
    const QString request = QString::number(ui->spinBox_hour->value()) + QLatin1Char(':')
                          + QString::number(ui->spinBox_minut->value()) + QLatin1Char(':')
                          + QString::number(ui->spinBox_second->value()) + QLatin1Char(' ')
                          + QString::number(ui->spinBox_day->value()) + QLatin1Char('/')
                          + QString::number(ui->spinBox_month->value()) + QLatin1Char('/')
                          + QString::number(ui->spinBox_year->value()) + QLatin1Char(' ');
    Send(standprotocol::Request(request));
}
