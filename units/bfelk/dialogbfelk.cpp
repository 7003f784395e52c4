/*
 * Turns the window's widgets into two groups of stand settings and spreads seven readings over its
 * edits. Supply, load and threshold changes are resent through UpdateParametersPS; routing, UVS,
 * analog output and output button changes go through UpdateParametersContact. TestOnParams writes
 * the text of group 0 or 1, and TestOffParams gives fixed texts with the same field order. The
 * analog test box affects both groups. InitDialog fills the pointer arrays that the other methods
 * index, so it runs before the unit is started.
 */
#include "units/bfelk/dialogbfelk.h"

#include "framework/valuesfields.h"

#include "ui_dialogbfelk.h"

namespace {

// The stand's analog-output routing bits of the switch mask, used in place of the terminal
// switches while the analog outputs are tested.
constexpr uint kAnalogOutput1 = 1u << 21;
// Both bits lie just above the terminal switches, which take bits 0 to 20, so the two kinds of
// routing cannot collide in one mask.
constexpr uint kAnalogOutput2 = 1u << 22;

} // namespace

DialogBFELK::DialogBFELK(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BFELK"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBFELK)
{
    // The terminal picture is compiled into this package's static library.
    Q_INIT_RESOURCE(bfelk);
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BFELK"));
}

DialogBFELK::~DialogBFELK()
{
    // ParseTestValues writes to the widgets, so the thread stops before they are deleted.
    StopThread();
    delete ui;
}

void DialogBFELK::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);

    // editingFinished comes on Enter or loss of focus, so half-typed numbers are not sent.
    for (QSpinBox* spin : {ui->spinBox_voltage_test, ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBFELK::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBFELK::UpdateParametersPS);

    connect(ui->radio_turn_on_UVS, &QRadioButton::toggled, this, &DialogBFELK::UpdateParametersContact);
    connect(ui->checkBox_anlog_test, &QCheckBox::toggled, this, &DialogBFELK::UpdateParametersContact);
    // Connecting the first channel's button is enough, since TestOnParams looks at this one alone
    // to choose between the two outputs.
    connect(ui->radio_channel_analog_1, &QRadioButton::toggled, this, &DialogBFELK::UpdateParametersContact);
    for (QSpinBox* spin : {ui->spinBox_voltage_aout_1, ui->spinBox_voltage_aout_2})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBFELK::UpdateParametersContact);

    QAbstractButton* const outputs[6] = {ui->pushButton_rele_1, ui->pushButton_rele_2, ui->pushButton_key_1,
                                         ui->pushButton_key_2,  ui->pushButton_key_3,  ui->pushButton_key_4};
    // In the bit order of the stand's switch mask, which is not the order of the grid.
    QCheckBox* const switches[21] = {
        ui->checkBox_w1_plus,   ui->checkBox_w1_minus,  ui->checkBox_w2_plus,   ui->checkBox_w2_minus,
        ui->checkBox_w5_plus,   ui->checkBox_w5_minus,  ui->checkBox_w6_plus,   ui->checkBox_w6_minus,
        ui->checkBox_w9_plus,   ui->checkBox_w9_minus,  ui->checkBox_w10_plus,  ui->checkBox_w10_minus,
        ui->checkBox_plus_w_15, ui->checkBox_minus_w_15, ui->checkBox_plus_w_16, ui->checkBox_minus_w_16,
        ui->checkBox_w12_minus, ui->checkBox_w18_minus, ui->checkBox_plus_w_19, ui->checkBox_plus_w_22,
        ui->checkBox_w24_minus};
    // The array index is the bit number in the output mask: the relays take bits 0 and 1, the keys
    // bits 2 to 5. Reordering the array changes what the stand switches.
    for (int i = 0; i < 6; ++i) {
        outputButtons[i] = outputs[i];
        connect(outputs[i], &QAbstractButton::clicked, this, &DialogBFELK::UpdateParametersContact);
    }
    for (int i = 0; i < 21; ++i) {
        switchBoxes[i] = switches[i];
        connect(switches[i], &QCheckBox::stateChanged, this, &DialogBFELK::UpdateParametersContact);
    }

    // The analog outputs of the second model reach only 40 V and 15 V.
    if (devNumber == 2) {
        // setMaximum also pulls down a value that is already above the new limit.
        ui->spinBox_voltage_aout_1->setMaximum(40);
        ui->spinBox_voltage_aout_2->setMaximum(15);
    }

    QLineEdit* const analog[4] = {ui->lineEdit_voltage_ain_1, ui->lineEdit_voltage_ain_2,
                                  ui->lineEdit_voltage_aout_contact_1, ui->lineEdit_voltage_aout_contact_2};
    // The order is that of answer fields 3 to 6, which ParseTestValues maps to indexes 0 to 3.
    std::copy(analog, analog + 4, analogEdits);
    QLineEdit* const logic[8] = {ui->lineEdit_logic_w_1,  ui->lineEdit_logic_w_2,  ui->lineEdit_logic_w_5,
                                 ui->lineEdit_logic_w_6,  ui->lineEdit_logic_w_9,  ui->lineEdit_logic_w_10,
                                 ui->lineEdit_logic_w_15, ui->lineEdit_logic_w_16};
    std::copy(logic, logic + 8, logicEdits);
}

// setupUi connects this slot by its name, so renaming the check box in the form would silently
// detach it. That connection is older than the one made in InitDialog, so group 0 is resent before
// the group 1 routing.
void DialogBFELK::on_checkBox_anlog_test_toggled(bool checked)
{
    // The analog test feeds the unit from the analog outputs only: no test supply, no terminal switch.
    const bool enable = !checked;
    // setValue does not emit editingFinished, hence the explicit resend at the end. Leaving the
    // analog test sets 1 V, not the voltage chosen before it.
    ui->spinBox_voltage_test->setValue(enable ? 1 : 0);
    ui->spinBox_voltage_test->setEnabled(enable);
    for (QCheckBox* box : switchBoxes) {
        if (box != nullptr)
            box->setEnabled(enable);
    }
    // The test supply just shown must also be what the stand applies; the group-1 routing follows
    // through the resend connected to this box.
    UpdateParametersPS();
}

void DialogBFELK::on_CloseButton_clicked()
{
    accept();
}

QString DialogBFELK::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        QStringList fields;
        fields << (ui->checkBox_anlog_test->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        fields << ui->spinBox_voltage_test->text();
        fields << QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex()));
        fields << ui->spinBox_voltage_logic_1->text() << ui->spinBox_voltage_logic_0->text();
        return text + fields.join(QLatin1Char(' '));
    }
    if (group == 1) {
        uint switchMask = 0;
        // The analog test sends one routing bit and ignores the terminal boxes, which keep their
        // check marks while disabled. The first channel gives 2097152, the second 4194304.
        if (ui->checkBox_anlog_test->isChecked()) {
            switchMask = ui->radio_channel_analog_1->isChecked() ? kAnalogOutput1 : kAnalogOutput2;
        } else {
            // For example, w2_minus and w5_plus are entries 3 and 4, so checking just these two
            // gives 8 + 16 = 24.
            for (int i = 0; i < 21; ++i) {
                if (switchBoxes[i] != nullptr && switchBoxes[i]->isChecked())
                    switchMask |= 1u << i;
            }
        }
        uint outputMask = 0;
        for (int i = 0; i < 6; ++i) {
            if (outputButtons[i] != nullptr && outputButtons[i]->isChecked())
                outputMask |= 1u << i;
        }
        QStringList fields;
        fields << (ui->radio_turn_on_UVS->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        fields << QString::number(switchMask) << ui->spinBox_voltage_aout_1->text() << ui->spinBox_voltage_aout_2->text();
        fields << QString::number(outputMask);
        return text + fields.join(QLatin1Char(' '));
    }
    // A group other than 0 and 1 yields its number and a blank, with no fields.
    return text;
}

QString DialogBFELK::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    // The five values stand in the order of TestOnParams: analog test off, 0 V, load code 26, then
    // 25 and 15 for the two logic levels.
    if (group == 0)
        return text + QStringLiteral("0 0 26 25 15");
    if (group == 1)
        return text + QStringLiteral("0 0 0 0 0");
    return text;
}

void DialogBFELK::ParseTestValues(const QString& values)
{
    TakeValueFields(values, 7, [this](int field, const QString& text) {
        switch (field) {
        case 0: ui->lineEdit_current_test->setText(text); break;
        case 1:
            ui->lineEdit_voltage_bhumra_adc->setText(text);
            // Both contact readouts are reset first, so that after a channel change the old
            // channel does not keep showing its last voltage.
            ui->lineEdit_orv_voltage_aout_contact_1->setText(QStringLiteral("0.0"));
            ui->lineEdit_orv_voltage_aout_contact_2->setText(QStringLiteral("0.0"));
            if (ui->checkBox_anlog_test->isChecked()) {
                (ui->radio_channel_analog_1->isChecked() ? ui->lineEdit_orv_voltage_aout_contact_1
                                                         : ui->lineEdit_orv_voltage_aout_contact_2)
                    ->setText(text);
            }
            break;
        case 2: {
            // Bit i belongs to logicEdits[i]: a value of 5 puts 1 in w_1 and w_5 and 0 in the
            // rest. Text that is no number converts to 0 and clears all eight.
            const uint states = text.toUInt(nullptr, 10);
            for (int i = 0; i < 8; ++i)
                logicEdits[i]->setText((states >> i & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        }
        // With seven fields requested, this branch sees fields 3 to 6. Raising the count without
        // enlarging analogEdits would index past its end.
        default: analogEdits[field - 3]->setText(text); break;
        }
        return true;
    });
}
