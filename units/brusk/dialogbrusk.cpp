/*
 * Turns the operator's choices into short parameter texts and shows the unit's answers as a serial
 * number and seven lamps. The constructor builds the form, lets InitDialog name the window and
 * bind the controls, and only then starts the unit. Values come back through ParseTestValues,
 * while the exchange buttons all go through SendRequest. A lamp keeps its state until an answer
 * brings its field or the test radio button is toggled.
 */
#include "units/brusk/dialogbrusk.h"

#include "framework/textlines.h"
#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogbrusk.h"

#include <QDebug>

DialogBRUSK::DialogBRUSK(uint devNumber, uint serial, uint nodeId, const QString& unitName, QWidget* parent)
    : StandartInfoDialog(unitName, devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBRUSK)
{
    ui->setupUi(this);
    InitDialog();
    // The full unit name goes first, so the model number stands twice (BRUSK22): the stand knows the
    // unit by the name's prefix.
    StartUnit(displayName);
}

DialogBRUSK::~DialogBRUSK()
{
    // The thread is stopped while ui still exists, because ParseTestValues and the parameter
    // methods work on its widgets.
    StopThread();
    delete ui;
}

void DialogBRUSK::InitDialog()
{
    QString product = displayName;
    if (displayName == QLatin1String("BRUSK1"))
        product = QStringLiteral("MORKEL");
    else if (displayName == QLatin1String("BRUSK2"))
        product = QStringLiteral("MORKEL-М");
    const QString title = displayName + QStringLiteral(" (") + product + QLatin1Char(')');
    // The name is the unit's own, shown whole.
    setWindowTitle(textlines::TitleText(QStringLiteral("Окно проверки ") + title));
    ui->groupBox_block->setTitle(textlines::CaptionText(title));

    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    SetUnitVoltages(QStringLiteral("BRUSK"), 48);

    // Node ids end at 127 here, so 200 becomes 127 before it is put in the box.
    ui->spinBoxNodeID->setValue(static_cast<int>(std::min<uint>(nodeId, 127)));
    connect(ui->spinBoxNodeID, &QSpinBox::editingFinished, this, &DialogBRUSK::UpdateParametersContact);
    on_radio_turn_off_test_toggled();
    if (displayName == QLatin1String("BRUSK1")) {
        // Hidden widgets still exist, so the lamp code needs no separate case for BRUSK1.
        ui->ExtSerial_GroupBox->hide();
        ui->Comm_GroupBox->hide();
    }
}

void DialogBRUSK::SetLamp(QLedIndicator* lamp, int state)
{
    lamp->setCurrentMode(state);
    lamp->update();
}

QString DialogBRUSK::TestOnParams(uint group)
{
    if (group == 0)
        return QStringLiteral("0 ") + ui->spinBox_voltage->text() + QLatin1Char(' ');
    if (group == 1)
        return QStringLiteral("1 ") + ui->spinBoxNodeID->text() + QLatin1Char(' ');
    return QString::number(group) + QLatin1Char(' ');
}

QString DialogBRUSK::TestOffParams(uint group)
{
    return QString::number(group) + QLatin1Char(' ');
}

void DialogBRUSK::ParseTestValues(const QString& values)
{
    qDebug() << "Info received: " << values;
    QStringList fields;
    TakeValueFields(values, 7, [&fields](int, const QString& field) {
        fields << field;
        return true;
    });
    if (fields.size() > 0) {
        // Zero or a text that is not a number counts as no answer on the first CAN line. With no
        // fields at all, the serial number and the lamps stay as they were.
        if (fields[0].toUInt(nullptr, 10) != 0) {
            ui->lineEditSerial->setText(fields[0]);
            SetLamp(ui->CANState, Answered);
        } else {
            ui->lineEditSerial->clear();
            SetLamp(ui->CANState, Failed);
        }
    }
    QLedIndicator* const lamps[6] = {ui->CAN2State,      ui->GPSState,      ui->GPRSState,
                                     ui->RS485_1_State, ui->RS485_2_State, ui->RS232_2_State};
    // Only the fields received change a lamp: fields 1234, 1, 0 give the serial number 1234, CAN
    // and CAN2 answered and GPS failed, and leave the other four lamps alone.
    for (int i = 1; i <= 6 && i < fields.size(); ++i)
        SetLamp(lamps[i - 1], fields[i].toUInt(nullptr, 10) != 0 ? Answered : Failed);
}

void DialogBRUSK::SendRequest(const QString& interface)
{
    // Outside the test mode a click sends nothing.
    if (ui->radio_turn_on_test->isChecked())
        Send(standprotocol::Request(interface));
}

void DialogBRUSK::on_pushButton_test_CAN2_clicked()
{
    SendRequest(QStringLiteral("CAN2"));
}

void DialogBRUSK::on_pushButton_test_RS485_1_clicked()
{
    SendRequest(QStringLiteral("RS485_1"));
}

void DialogBRUSK::on_pushButton_test_RS485_2_clicked()
{
    SendRequest(QStringLiteral("RS485_2"));
}

void DialogBRUSK::on_pushButton_test_RS232_2_clicked()
{
    SendRequest(QStringLiteral("RS232_2"));
}

void DialogBRUSK::on_radio_turn_off_test_toggled()
{
    // Old results must not stand beside a new test. InitDialog also calls this to give the lamps
    // their first state.
    for (QLedIndicator* lamp : {ui->CANState, ui->GPSState, ui->GPRSState, ui->CAN2State, ui->RS485_1_State,
                                ui->RS485_2_State, ui->RS232_2_State})
        SetLamp(lamp, NoResult);
}
