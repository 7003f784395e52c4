/*
 * Feeds a test voltage or a shunt voltage to a BLORT unit and shows its five channel readings. The
 * model number gives each channel its kind and full scale at set-up. TestOnParams and
 * TestOffParams build the parameter texts, and ParseTestValues cuts the answer into fields and
 * scales them by the channel table.
 */
#include "units/blort/dialogblort.h"

#include "framework/valuesfields.h"

#include "ui_dialogblort.h"

DialogBLORT::DialogBLORT(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BLORT"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBLORT)
{
    // The controls must exist before InitDialog binds them, and the unit starts last, when the
    // channel kinds are in place.
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BLORT"));
}

DialogBLORT::~DialogBLORT()
{
    // Readings are written into the controls, so the thread stops before they are deleted.
    StopThread();
    delete ui;
}

void DialogBLORT::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    connect(ui->spinBox_voltage_test, &QSpinBox::editingFinished, this, &DialogBLORT::UpdateParametersPS);
    connect(ui->spinBox_mvoltage_test, &QSpinBox::editingFinished, this, &DialogBLORT::UpdateParametersPS);
    connect(ui->radioButton_V, &QRadioButton::toggled, this, &DialogBLORT::UpdateParametersContact);
    connect(ui->radioButton_mV, &QRadioButton::toggled, this, &DialogBLORT::UpdateParametersContact);

    QLineEdit* const edits[kChannels] = {ui->lineEdit_channel_1, ui->lineEdit_channel_2, ui->lineEdit_channel_3,
                                         ui->lineEdit_channel_4, ui->lineEdit_channel_5};
    std::copy(edits, edits + kChannels, lineEdits);

    // Only the two modifications give the channels their kinds: full scale 197 V or 400 V, and 75 mV.
    if (devNumber == 1 || devNumber == 2) {
        const unsigned volts = devNumber == 1 ? 197 : 400;
        for (int k = 0; k < kChannels; ++k)
            lines[k] = k < 2 ? Line{LineVoltage, volts} : Line{LineShunt, 75};
    }
}

QString DialogBLORT::TestOnParams(uint)
{
    // A voltage of 12 gives "1 12", a shunt voltage of 50 gives "3 50". text() includes a box's
    // prefix and suffix, so either would end up in the parameters.
    if (ui->radioButton_V->isChecked())
        return QStringLiteral("1 ") + ui->spinBox_voltage_test->text();
    return QStringLiteral("3 ") + ui->spinBox_mvoltage_test->text();
}

QString DialogBLORT::TestOffParams(uint)
{
    return QStringLiteral("0 0");
}

void DialogBLORT::ParseTestValues(const QString& values)
{
    QStringList fields;
    TakeValueFields(values, 5, [&fields](int, const QString& field) {
        fields << field;
        return true;
    });
    // A short answer updates the leading channels and leaves the others as they were; toInt turns
    // a field that is no whole number into 0.
    for (int k = 0; k < kChannels && k < fields.size(); ++k)
        lineEdits[k]->setText(LineReadingText(lines[k].type, lines[k].nominal, fields[k].toInt()));
}
