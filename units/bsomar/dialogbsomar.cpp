/*
 * Turns the state of the test form into parameter texts and spreads the returned values over its
 * read-outs. InitDialog finds the numbered widgets by object name and keeps them in arrays; an
 * entry stays null where the form has no such widget, so later code checks before use. The
 * parameter texts come in two groups: 0 for the test supply, load and logic levels, 1 for either
 * the discrete signals or the current input.
 */
#include "units/bsomar/dialogbsomar.h"

#include "framework/valuesfields.h"

#include "ui_dialogbsomar.h"

#include <QDebug>

namespace {

// The form's line number of each input's read-outs, IN1A..IN8A, IN1B..IN6B, IN1C..IN6C; 0 where the
// form has none.
constexpr int kInputEditLines[DialogBSOMAR::kInputs] = {20, 19, 18, 17, 11, 10, 21, 22, 15, 13,
                                                        12, 7,  0,  6,  4,  3,  0,  2,  1,  0};

QString LineBoxName(int line, const char* sign)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_%2").arg(line).arg(QLatin1String(sign))
                      : QStringLiteral("checkBox_%2_w_%1").arg(line).arg(QLatin1String(sign));
}

// The debug lines of the output state bits of the values text.
struct OutputBit {
    const char* label;
    int bit;
};
// Bit 1 has no entry, so it is not printed.
constexpr OutputBit kOutputBits[] = {{"TG  1  ", 0}, {"KEO 3  ", 2}, {"KEO 15 ", 3}, {"TK     ", 4},
                                     {"OK     ", 5}, {"prt OK ", 6}, {"rel OK ", 7}};

} // namespace

DialogBSOMAR::DialogBSOMAR(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BSOMAR"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBSOMAR)
{
    ui->setupUi(this);
    // Needs the widgets setupUi has just created, and fills the arrays before StartUnit so that
    // nothing started there finds them empty.
    InitDialog();
    StartUnit(QStringLiteral("BSOMAR"));
}

DialogBSOMAR::~DialogBSOMAR()
{
    // The overrides reach the form through ui, so the thread is stopped before ui is deleted.
    StopThread();
    delete ui;
}

void DialogBSOMAR::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);

    for (QSpinBox* spin : {ui->spinBox_voltage_test, ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBSOMAR::UpdateParametersPS);
    // Connected after the combo is filled, since adding the first item changes the current index
    // and would call the slot during set-up.
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBSOMAR::UpdateParametersPS);
    connect(ui->UVSCheckBox, &QCheckBox::toggled, this, &DialogBSOMAR::UpdateParametersContact);

    for (int line = 1; line <= kLines; ++line) {
        plusBoxes[line - 1] = findChild<QCheckBox*>(LineBoxName(line, "plus"));
        minusBoxes[line - 1] = findChild<QCheckBox*>(LineBoxName(line, "minus"));
        for (QCheckBox* box : {plusBoxes[line - 1], minusBoxes[line - 1]}) {
            if (box != nullptr)
                connect(box, &QCheckBox::stateChanged, this, &DialogBSOMAR::UpdateParametersContact);
        }
    }

    // Index i means the same input in kInputEditLines, both edit arrays and ParseTestValues. The
    // skipped inputs 12, 16 and 19 stay null.
    for (int i = 0; i < kInputs; ++i) {
        if (kInputEditLines[i] == 0)
            continue;
        logicEdits[i] = findChild<QLineEdit*>(QStringLiteral("lineEdit_logic_w_%1").arg(kInputEditLines[i]));
        voltageEdits[i] = findChild<QLineEdit*>(QStringLiteral("lineEdit_voltage_w_%1").arg(kInputEditLines[i]));
    }
    for (int key = 1; key <= kKeys; ++key)
        keyButtons[key - 1] = findChild<QAbstractButton*>(QStringLiteral("pushButton_key_%1").arg(key));
    for (QAbstractButton* button : keyButtons) {
        if (button != nullptr)
            connect(button, &QAbstractButton::clicked, this, &DialogBSOMAR::UpdateParametersContact);
    }
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->pushButton_trigger),
                                    static_cast<QAbstractButton*>(ui->pushButton_rele_1)})
        connect(button, &QAbstractButton::clicked, this, &DialogBSOMAR::UpdateParametersContact);
    for (QRadioButton* radio : {ui->Line1_radio, ui->Line2_radio, ui->Line3_radio})
        connect(radio, &QRadioButton::toggled, this, &DialogBSOMAR::UpdateParametersContact);
    connect(ui->spinBox_current, &QDoubleSpinBox::editingFinished, this, &DialogBSOMAR::UpdateParametersContact);

    FillResistanceCombo(ui->comboBox_load_24V, 2);
    connect(ui->comboBox_load_24V, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBSOMAR::UpdateParametersContact);

    ui->groupBox_Discret->setEnabled(false);
}

// setupUi connects this slot through its name, object then signal, so renaming it cuts the link
// without a compile error.
void DialogBSOMAR::on_radio_current_toggled(bool checked)
{
    ui->groupBox_Current->setEnabled(checked);
}

void DialogBSOMAR::on_radio_discret_toggled(bool checked)
{
    ui->groupBox_Discret->setEnabled(checked);
}

// The line radios reach the stand through the connection made in InitDialog.
void DialogBSOMAR::on_Line1_radio_toggled(bool) {}
void DialogBSOMAR::on_Line2_radio_toggled(bool) {}
void DialogBSOMAR::on_Line3_radio_toggled(bool) {}

// Group 0 holds the test voltage and load code, then the two logic levels in discrete mode only:
// 27 V, load code 3 and levels 25 and 15 give "0 27 3 25 15 ". The spin boxes give their text as
// displayed, including any suffix. Group 1 with neither mode checked is just "1 ".
QString DialogBSOMAR::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        text += ui->spinBox_voltage_test->text() + QLatin1Char(' ');
        text += QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())) + QLatin1Char(' ');
        if (ui->radio_discret->isChecked()) {
            text += ui->spinBox_voltage_logic_1->text() + QLatin1Char(' ');
            text += ui->spinBox_voltage_logic_0->text() + QLatin1Char(' ');
        }
    } else if (group == 1) {
        if (ui->radio_discret->isChecked())
            text += DiscreteParams() + QLatin1Char(' ');
        else if (ui->radio_current->isChecked())
            text += CurrentParams() + QLatin1Char(' ');
    }
    return text;
}

QString DialogBSOMAR::DiscreteParams() const
{
    uint keys = 0;
    for (int i = 0; i < kKeys; ++i) {
        if (keyButtons[i] != nullptr && keyButtons[i]->isChecked())
            keys |= 1u << i;
    }
    uint plus = 0;
    uint minus = 0;
    for (int i = 0; i < kLines; ++i) {
        // Plus wins when both boxes of a line are checked, so a line's bit is never set in both
        // masks.
        const bool plusChecked = plusBoxes[i] != nullptr && plusBoxes[i]->isChecked();
        if (plusChecked)
            plus |= 1u << i;
        else if (minusBoxes[i] != nullptr && minusBoxes[i]->isChecked())
            minus |= 1u << i;
    }
    return QStringLiteral("0 ") + (ui->UVSCheckBox->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 "))
           + (ui->pushButton_trigger->isChecked() ? QStringLiteral("1 ") : QStringLiteral("2 "))
           + (ui->pushButton_rele_1->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 ")) + QString::number(keys)
           + QLatin1Char(' ') + QString::number(plus) + QLatin1Char(' ') + QString::number(minus) + QLatin1Char(' ');
}

QString DialogBSOMAR::CurrentParams() const
{
    const int line = ui->Line1_radio->isChecked() ? 1 : ui->Line2_radio->isChecked() ? 2 : ui->Line3_radio->isChecked() ? 3 : 0;
    return QStringLiteral("1 ") + QString::number(ui->spinBox_current->value(), 'g', 6) + QLatin1Char(' ')
           + QString::number(ui->comboBox_load_24V->currentIndex()) + QLatin1Char(' ') + QString::number(line)
           + QLatin1Char(' ');
}

// The fields keep the order of the turn-on texts: group 0 gives "0 0 26 25 15", and group 1 gives
// "1 1 0 26 0" in the layout of CurrentParams.
QString DialogBSOMAR::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    // Test supply at 0 V on the load the unit's turn-on leaves (code 26), and the logic levels the
    // form starts with (25 V and 15 V): the state of the test supply before it was first switched on.
    if (group == 0)
        return text + QStringLiteral("0 26 25 15");
    // Current settings: no current, no load (26 is no 24 V load code), no input line.
    if (group == 1)
        return text + QStringLiteral("1 0 26 0");
    return text;
}

// Fields 0 to 5 are shown as they come, 6 to 8 are state bytes, 9 and 10 drive the LEDs, and 11 to
// 30 are the voltages of inputs 0 to 19. A state field that is missing or not a number leaves its
// inputs at 0.
void DialogBSOMAR::ParseTestValues(const QString& values)
{
    QLabel* const readouts[6] = {nullptr, nullptr, ui->Voltaget24V1_label, ui->Current1_label, ui->Current2_label,
                                 ui->Current3_label};
    uint bits[3] = {0, 0, 0};
    TakeValueFields(values, 31, [&](int field, const QString& text) {
        const uint number = text.toUInt(nullptr, 10);
        if (field == 0) {
            ui->lineEdit_current_test->setText(text);
        } else if (field == 1) {
            ui->lineEdit_voltage_adc->setText(text);
        } else if (field < 6) {
            readouts[field]->setText(text);
        } else if (field < 9) {
            bits[field - 6] = number & 0xFF;
        } else if (field == 9) {
            // Only the low byte counts: 256 gives the same mode as 0.
            ui->led_trig->setCurrentMode(number % 256 != 0 ? 0 : 12);
            ui->led_trig->update();
        } else if (field == 10) {
            // Bit 7 is the same bit that the "rel OK" debug line prints.
            ui->led_reley->setCurrentMode((number & 0x80) != 0 ? 0 : 12);
            ui->led_reley->update();
            for (const OutputBit& output : kOutputBits)
                qDebug().noquote() << QLatin1String(output.label) + QString::number(number >> output.bit & 1u);
        } else if (voltageEdits[field - 11] != nullptr) {
            voltageEdits[field - 11]->setText(text);
        }
        return true;
    });
    for (int i = 0; i < kInputs; ++i) {
        if (logicEdits[i] == nullptr)
            continue;
        // Inputs 0 to 7 read the first state byte, 8 to 13 the second and 14 to 19 the third.
        // Bytes 5, 2 and 0 show 1 for inputs 0, 2 and 9.
        const uint state = i < 8 ? bits[0] >> i : i < 14 ? bits[1] >> (i - 8) : bits[2] >> (i - 14);
        logicEdits[i]->setText((state & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}
