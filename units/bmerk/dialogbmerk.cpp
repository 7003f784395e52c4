#include "units/bmerk/dialogbmerk.h"

#include "framework/textlines.h"

#include "ui_dialogbmerk.h"

DialogBMERK::DialogBMERK(uint devNumber, uint serial, uint nodeId, const QString& deviceName, QWidget* parent)
    : StandartInfoDialog(deviceName, devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBMERK)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(deviceName);
}

DialogBMERK::~DialogBMERK()
{
    StopThread();
    delete ui;
}

void DialogBMERK::InitDialog()
{
    // The name is the unit's own, shown whole.
    setWindowTitle(textlines::TitleText(QStringLiteral("Окно проверки ") + displayName));
    ui->groupBox_block->setTitle(textlines::CaptionText(displayName));
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    SetUnitVoltages(QStringLiteral("BMERK"), 9);
    ui->spinBoxNodeID->setValue(static_cast<int>(qMin<uint>(nodeId, 127)));
    connect(ui->spinBoxNodeID, &QSpinBox::editingFinished, this, &DialogBMERK::UpdateParametersContact);
}

QString DialogBMERK::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    // The test voltage goes out only while the supply is switched on: a voltage step with the supply
    // off would power the unit behind the technician's back, and the supply switch sets the voltage
    // itself when it goes on.
    if (group == 0 && SupplySwitchedOn())
        text += ui->spinBox_voltage->text() + QLatin1Char(' ');
    else if (group == 1)
        text += ui->spinBoxNodeID->text() + QLatin1Char(' ');
    return text;
}

QString DialogBMERK::TestOffParams(uint group)
{
    return QString::number(group) + QLatin1Char(' ');
}

void DialogBMERK::ParseTestValues(const QString& values)
{
    const int blank = values.indexOf(QLatin1Char(' '));
    const QString field = blank < 0 ? values : values.left(blank);
    bool ok = false;
    const uint number = field.toUInt(&ok, 10);
    const bool answers = ok && number != 0 && !field.startsWith(QLatin1Char('+'));
    if (answers) {
        ui->lineEditSerial->setText(field);
        ui->CANState->setCurrentMode(QLedIndicator::ModeOn);
    } else {
        ui->lineEditSerial->clear();
        ui->CANState->setCurrentMode(QLedIndicator::ModeError);
    }
    ui->CANState->update();
}
