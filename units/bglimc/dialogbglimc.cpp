/*
 * Ties the form of the manual BGLIMC window to the stand's parameter and value texts. The
 * constructor creates the form before InitDialog binds its widgets, and starts the unit last. From
 * then on the overrides turn the form's settings into a "group value" text and the unit's raw
 * readings into the five read-outs.
 */
#include "units/bglimc/dialogbglimc.h"

#include "framework/valuesfields.h"

#include "ui_dialogbglimc.h"

DialogBGLIMC::DialogBGLIMC(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("GLIM"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBGLIMC)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BGLIMC"));
}

DialogBGLIMC::~DialogBGLIMC()
{
    // The thread is stopped before the form is deleted, as the overrides reach the widgets through
    // ui.
    StopThread();
    delete ui;
}

void DialogBGLIMC::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    connect(ui->spinBox_voltage_test, &QSpinBox::editingFinished, this, &DialogBGLIMC::UpdateParametersPS);
    connect(ui->spinBox_mvoltage_test, &QSpinBox::editingFinished, this, &DialogBGLIMC::UpdateParametersPS);
    connect(ui->radioButton_V, &QRadioButton::toggled, this, &DialogBGLIMC::UpdateParametersContact);
    connect(ui->radioButton_mV, &QRadioButton::toggled, this, &DialogBGLIMC::UpdateParametersContact);

    QLineEdit* const edits[channelCount] = {ui->lineEdit_channel_1, ui->lineEdit_channel_2, ui->lineEdit_channel_3,
                                            ui->lineEdit_channel_4, ui->lineEdit_channel_5};
    std::copy(edits, edits + channelCount, channelEdits);
    // Two voltage inputs of 197 V full scale, three shunt inputs of 75 mV.
    for (int k = 0; k < channelCount; ++k)
        channels[k] = k < 2 ? Channel{LineVoltage, 197} : Channel{LineShunt, 75};
}

QString DialogBGLIMC::TestOnParams(uint)
{
    // The first number is the group, the second the level: 100 in the voltage box gives "1 100",
    // 50 in the millivolt box gives "3 50".
    if (ui->radioButton_V->isChecked())
        return QStringLiteral("1 ") + ui->spinBox_voltage_test->text();
    return QStringLiteral("3 ") + ui->spinBox_mvoltage_test->text();
}

QString DialogBGLIMC::TestOffParams(uint)
{
    return QStringLiteral("0 0");
}

void DialogBGLIMC::ParseTestValues(const QString& values)
{
    TakeValueFields(values, channelCount, [this](int k, const QString& field) {
        // A field that is not a number counts as a raw reading of 0, which is what toInt gives on
        // failure.
        channelEdits[k]->setText(LineReadingText(channels[k].kind, channels[k].fullScale, field.toInt()));
        return true;
    });
}
