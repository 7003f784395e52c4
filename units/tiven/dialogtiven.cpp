/*
 * Turns the settings of a TIVEN test window into parameter texts and spreads the values that come
 * back over its read-outs. Widget signals lead to UpdateParametersPS for the settings of part 0
 * (voltage, load, logic levels) and to UpdateParametersContact for those of part 1 (the chosen
 * mode); TestOnParams and TestOffParams build the texts of both parts. The mode number from 0 to
 * 12 that ModeText writes first is also the number by which ParseTestValues picks the read-outs,
 * so the two must change together. InitDialog looks widgets up by name and may leave null entries
 * in its arrays, which the loops over them skip.
 */
#include "units/tiven/dialogtiven.h"

#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogtiven.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// The read-outs of the discrete values, bit by bit, without their prefix lineEdit_logic_w_ (empty:
// the bit has no read-out).
const char* const kReadoutsA[24] = {"5_7_2",  "11_29_2", "11_41_2", "11_44_2", "5_25_2",  "11_36_2", "11_26_2", "",
                                    "5_12_2", "11_33_2", "11_40_2", "11_42_2", "5_30_2",  "11_34_2", "11_27_2", "5_13_2",
                                    "11_45_2", "11_30_2", "11_37_2", "11_43_2", "",        "11_35_2", "11_28_2", ""};
// The place in each of these lists is the bit number in its value field, so an entry can't be
// moved or dropped without shifting the bits after it. The list length must also equal that of the
// edits array given to FillReadouts.
const char* const kReadoutsB[8] = {"6_3_3", "6_2_3", "6_1_3", "5_5_3", "5_1_3", "6_7_3", "6_5_3", "6_4_3"};
const char* const kReadoutsC[6] = {"5_23_3", "5_22_3", "", "5_16_3", "5_17_3", ""};
// The order is that of the bits, not of the contacts: bit 1 belongs to 11_4_1, while 11_2_1 is bit
// 6.
const char* const kReadoutsD[18] = {"11_1_1",  "11_4_1",  "11_7_1",  "11_12_1", "11_17_1", "11_20_1",
                                    "11_2_1",  "11_5_1",  "11_10_1", "11_13_1", "11_18_1", "11_21_1",
                                    "11_3_1",  "11_6_1",  "11_11_1", "11_16_1", "11_19_1", "11_22_1"};

QString LineBoxName(int line, const char* sign)
{
    return line <= 10 ? QStringLiteral("checkBox_w%1_%2").arg(line).arg(QLatin1String(sign))
                      : QStringLiteral("checkBox_%2_w_%1").arg(line).arg(QLatin1String(sign));
}

// N is deduced from both arrays, so a list and an edits array of different lengths don't compile.
template <int N>
void FillReadouts(QWidget* window, QLineEdit* (&edits)[N], const char* const (&names)[N])
{
    for (int i = 0; i < N; ++i) {
        // An empty name is not looked up, and a name the form lacks also gives null; ShowBits
        // passes over both.
        edits[i] = names[i][0] == '\0'
                       ? nullptr
                       : window->findChild<QLineEdit*>(QStringLiteral("lineEdit_logic_w_") + QLatin1String(names[i]));
    }
}

template <int N>
void ShowBits(QLineEdit* (&edits)[N], uint bits)
{
    for (int i = 0; i < N; ++i) {
        // The shift binds tighter than the mask, so this tests bit i. With bits = 5, places 0 and
        // 2 show 1 and the others 0.
        if (edits[i] != nullptr)
            edits[i]->setText((bits >> i & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// Packs toggle states into a number, button i as bit i: the first and third pressed give 5. A null
// button counts as not pressed.
template <int N>
uint CheckedBits(QAbstractButton* const (&buttons)[N])
{
    uint bits = 0;
    for (int i = 0; i < N; ++i) {
        if (buttons[i] != nullptr && buttons[i]->isChecked())
            bits |= 1u << i;
    }
    return bits;
}

// Masks of plus and minus boxes: a line with both checked goes to plus only.
template <int N>
void PlusMinusMasks(QCheckBox* const (&plus)[N], QCheckBox* const (&minus)[N], uint* on, uint* off)
{
    *on = 0;
    *off = 0;
    for (int i = 0; i < N; ++i) {
        if (plus[i] != nullptr && plus[i]->isChecked())
            *on |= 1u << i;
        else if (minus[i] != nullptr && minus[i]->isChecked())
            *off |= 1u << i;
    }
}

// Ends a field with the blank that separates it from the next one.
QString Blank(const QString& text)
{
    return text + QLatin1Char(' ');
}

} // namespace

DialogTIVEN::DialogTIVEN(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("TIVEN"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogTIVEN)
{
    // The widgets must exist before InitDialog, which finds them by name and connects them.
    // setupUi also binds slots named on_object_signal, which is how the on_..._toggled handlers
    // below get called without a connect of their own.
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BTIVEN"));
}

DialogTIVEN::~DialogTIVEN()
{
    // The thread is stopped while ui still exists, because the answer handlers write through it.
    StopThread();
    delete ui;
}

void DialogTIVEN::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // The last argument picks the resistance list. For list 1 TestOnParams translates the chosen
    // row with LoadCode(1, ...), so both calls must name the same list; the other two combos send
    // their row index as it is.
    FillResistanceCombo(ui->comboBox_load_test, 1);
    FillResistanceCombo(ui->comboBox_load_24V, 2);
    FillResistanceCombo(ui->comboBox_load_9V_485, 3);

    // Lines count from 1 and the arrays from 0, which makes the array place the bit number in
    // PlusMinusMasks.
    for (int line = 1; line <= kLines; ++line) {
        linePlusBoxes[line - 1] = findChild<QCheckBox*>(LineBoxName(line, "plus"));
        lineMinusBoxes[line - 1] = findChild<QCheckBox*>(LineBoxName(line, "minus"));
    }
    for (int i = 1; i <= 6; ++i) {
        alsnPlusBoxes[i - 1] = findChild<QCheckBox*>(QStringLiteral("checkBox_alsn_plus%1").arg(i));
        alsnMinusBoxes[i - 1] = findChild<QCheckBox*>(QStringLiteral("checkBox_alsn_minus%1").arg(i));
    }
    // Takes plain pointers and a count so that one lambda serves both the line boxes and the six
    // ALSN pairs.
    auto connectPairs = [this](QCheckBox* const* plus, QCheckBox* const* minus, int count) {
        for (int i = 0; i < count; ++i) {
            for (QCheckBox* box : {plus[i], minus[i]}) {
                if (box != nullptr)
                    connect(box, &QCheckBox::stateChanged, this, &DialogTIVEN::UpdateParametersContact);
            }
        }
    };
    connectPairs(linePlusBoxes, lineMinusBoxes, kLines);
    connectPairs(alsnPlusBoxes, alsnMinusBoxes, 6);

    // The names count from 1, so key 1A becomes bit 0 of the mask that CheckedBits builds.
    for (int i = 0; i < 14; ++i)
        keyButtonsA[i] = findChild<QAbstractButton*>(QStringLiteral("pushButton_key_%1A").arg(i + 1));
    for (int i = 0; i < 4; ++i)
        keyButtonsB[i] = findChild<QAbstractButton*>(QStringLiteral("pushButton_key_%1B").arg(i + 1));
    for (int i = 0; i < 2; ++i)
        keyButtonsC[i] = findChild<QAbstractButton*>(QStringLiteral("pushButton_key_%1C").arg(i + 1));
    for (int i = 0; i < 3; ++i)
        relayButtons[i] = findChild<QAbstractButton*>(QStringLiteral("pushButton_rele_%1").arg(i + 1));
    // Keys, relays and the trigger share one list because a change in each of them alters the same
    // mode text.
    QList<QAbstractButton*> toggles;
    for (QAbstractButton* button : keyButtonsA)
        toggles << button;
    for (QAbstractButton* button : keyButtonsB)
        toggles << button;
    for (QAbstractButton* button : keyButtonsC)
        toggles << button;
    for (QAbstractButton* button : relayButtons)
        toggles << button;
    toggles << ui->pushButton_trigger;
    for (QAbstractButton* button : toggles) {
        if (button != nullptr)
            connect(button, &QAbstractButton::toggled, this, &DialogTIVEN::UpdateParametersContact);
    }

    // These boxes and the test load stand in part 0 of TestOnParams, hence UpdateParametersPS.
    // editingFinished comes on Enter or loss of focus, so a half-typed number starts no update.
    for (QSpinBox* spin : {ui->spinBox_voltage_test, ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        connect(spin, &QSpinBox::editingFinished, this, &DialogTIVEN::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogTIVEN::UpdateParametersPS);

    connect(ui->UVSCheckBox, &QCheckBox::stateChanged, this, &DialogTIVEN::UpdateParametersContact);
    // The list is typed by the common base class, which owns editingFinished, so boxes with
    // different value types can share the loop. These values belong to the mode text, hence
    // UpdateParametersContact.
    for (QAbstractSpinBox* spin :
         std::initializer_list<QAbstractSpinBox*>{ui->spinBox_voltage_analog_1, ui->spinBox_voltage_analog_2,
                                                  ui->spinBox_frequency_sin, ui->spinBox_frequency_dps,
                                                  ui->spinBox_current})
        connect(spin, &QAbstractSpinBox::editingFinished, this, &DialogTIVEN::UpdateParametersContact);
    for (QComboBox* combo : {ui->comboBox_load_9V_485, ui->comboBox_load_24V})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DialogTIVEN::UpdateParametersContact);
    connect(ui->checkBox_freq_dps, &QCheckBox::stateChanged, this, &DialogTIVEN::UpdateParametersContact);
    for (QAbstractSpinBox* spin : std::initializer_list<QAbstractSpinBox*>{
             ui->spinBox_amplitude_sin, ui->spinBox_frequency_ldat, ui->spinBox_amplitude_ldat})
        connect(spin, &QAbstractSpinBox::editingFinished, this, &DialogTIVEN::UpdateParametersContact);

    connect(ui->pushButton_send_impulses_dps, &QPushButton::clicked, this, &DialogTIVEN::SendImpulses);

    FillReadouts(this, inputEditsA, kReadoutsA);
    FillReadouts(this, inputEditsB, kReadoutsB);
    FillReadouts(this, inputEditsC, kReadoutsC);
    FillReadouts(this, inputEditsD, kReadoutsD);

    const std::pair<QRadioButton*, QGroupBox*> modes[] = {
        {ui->radio_current, ui->groupBox_current}, {ui->radio_dps, ui->groupBox_dps},
        {ui->radio_discrete, ui->groupBox_discrete}, {ui->radio_analog, ui->groupBox_analog},
        {ui->radio_alsn, ui->groupBox_alsn}, {ui->radio_sin, ui->groupBox_sin},
        {ui->radio_ldat, ui->groupBox_sin_2}, {ui->radio_fuel, ui->groupBox_sit}};
    // Brings each box in line with its radio button at the start; afterwards ModeToggled does
    // this, but only when a button changes.
    for (const auto& mode : modes)
        mode.second->setEnabled(mode.first->isChecked());

    // Called directly to give the LDAT boxes their low-amplitude ranges and start values without
    // waiting for a toggle. It also ends in UpdateParametersContact, so it comes after the arrays
    // are filled.
    on_radio_amplitude_lo_ldat_toggled(true);
}

// ---- texts ----

QString DialogTIVEN::TestOnParams(uint group)
{
    if (group == 0) {
        // The fields are told apart by their order alone. Voltage 24 and load code 7 give "0 24 7
        // "; discrete mode adds the levels for logic 1 and logic 0, in that order.
        QString text = QStringLiteral("0 ") + Blank(ui->spinBox_voltage_test->text())
                       + Blank(QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())));
        if (ui->radio_discrete->isChecked())
            text += Blank(ui->spinBox_voltage_logic_1->text()) + Blank(ui->spinBox_voltage_logic_0->text());
        return text;
    }
    if (group == 1) {
        // Without a mode the group part is the part number alone.
        const QString mode = ModeText();
        // The blank added here closes the fuel and DPS texts, which end without one; the other
        // mode texts already end in a blank and get a second.
        return mode.isEmpty() ? QStringLiteral("1 ") : QStringLiteral("1 ") + mode + QLatin1Char(' ');
    }
    // Other parts carry no settings and consist of their number alone.
    return QString::number(group) + QLatin1Char(' ');
}

// Returns the mode number and its fields, or an empty text when no mode, or no variant within the
// mode, is chosen. The number is the one ParseTestValues expects as the first field of the values.
QString DialogTIVEN::ModeText()
{
    if (ui->radio_alsn->isChecked()) {
        uint plus = 0;
        uint minus = 0;
        PlusMinusMasks(alsnPlusBoxes, alsnMinusBoxes, &plus, &minus);
        return QStringLiteral("7 ") + Blank(QString::number(plus)) + Blank(QString::number(minus));
    }
    if (ui->radio_analog->isChecked()) {
        // Building the text also wipes the six analog read-outs, so values measured with the
        // former voltages don't stay beside the new ones.
        for (QLabel* readout : {ui->voltage_analog1_group1, ui->voltage_analog2_group1, ui->voltage_analog3_group1,
                                ui->voltage_analog1_group2, ui->voltage_analog2_group2, ui->voltage_analog3_group2})
            readout->clear();
        return QStringLiteral("5 ") + Blank(QString::number(ui->spinBox_voltage_analog_1->value()))
               + Blank(QString::number(ui->spinBox_voltage_analog_2->value()));
    }
    if (ui->radio_discrete->isChecked()) {
        uint on = 0;
        uint off = 0;
        PlusMinusMasks(linePlusBoxes, lineMinusBoxes, &on, &off);
        const uint keysC = (ui->pushButton_key_1C->isChecked() ? 1u : 0u) + (ui->pushButton_key_2C->isChecked() ? 2u : 0u);
        return QStringLiteral("6 ") + (ui->UVSCheckBox->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 "))
               + (ui->pushButton_trigger->isChecked() ? QStringLiteral("1 ") : QStringLiteral("2 "))
               + Blank(QString::number(on)) + Blank(QString::number(off)) + Blank(QString::number(CheckedBits(relayButtons)))
               + Blank(QString::number(CheckedBits(keyButtonsA))) + Blank(QString::number(CheckedBits(keyButtonsB)))
               + Blank(QString::number(keysC));
    }
    if (ui->radio_sin->isChecked()) {
        return QStringLiteral("8 ") + Blank(QString::number(ui->spinBox_frequency_sin->value()))
               + Blank(QString::number(ui->spinBox_amplitude_sin->value()));
    }
    if (ui->radio_ldat->isChecked()) {
        const bool low = ui->radio_amplitude_lo_ldat->isChecked();
        // With neither amplitude range chosen there is no number to send, so the mode counts as
        // not set and part 1 goes without fields.
        if (!low && !ui->radio_amplitude_hi_ldat->isChecked())
            return QString();
        return Blank(QString::number(low ? 9 : 10)) + Blank(QString::number(ui->spinBox_frequency_ldat->value()))
               + Blank(QString::number(ui->spinBox_amplitude_ldat->value(), 'g', 6));
    }
    if (ui->radio_fuel->isChecked()) {
        if (!ui->Fuel1_radio->isChecked() && !ui->Fuel2_radio->isChecked())
            return QString();
        // Sensor 1 is mode 11 and sensor 2 is mode 12, followed by the row index of the load
        // combo.
        return Blank(QString::number(ui->Fuel1_radio->isChecked() ? 11 : 12))
               + QString::number(ui->comboBox_load_9V_485->currentIndex());
    }
    if (ui->radio_dps->isChecked()) {
        // The flag is 1 while the frequency box is checked. Checked with 100 in the spin box, the
        // text is "4 1 100".
        return QStringLiteral("4 ") + (ui->checkBox_freq_dps->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 "))
               + QString::number(ui->spinBox_frequency_dps->value());
    }
    if (ui->radio_current->isChecked()) {
        QRadioButton* const lines[4] = {ui->Line1_radio, ui->Line2_radio, ui->Line3_radio, ui->Line4_radio};
        for (int i = 0; i < 4; ++i) {
            if (lines[i]->isChecked()) {
                return Blank(QString::number(i)) + Blank(QString::number(ui->spinBox_current->value(), 'g', 6))
                       + Blank(QString::number(ui->comboBox_load_24V->currentIndex()));
            }
        }
    }
    // Reached when no mode is chosen, or in current mode with no line selected.
    return QString();
}

QString DialogTIVEN::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    // All four fields are given whatever the mode, so the logic levels are written here even
    // outside discrete mode. The whole text is "0 0 26 25 15".
    if (group == 0)
        return text + QStringLiteral("0 26 25 15");
    // Eight zeros follow the part number, the first of them in the place of the mode number.
    if (group == 1)
        return text + QStringLiteral("0 0 0 0 0 0 0 0");
    return text;
}

// Follows the same radio buttons as ModeText, so a new mode needs a branch in both. With no mode
// chosen the text is empty.
QString DialogTIVEN::SocketText() const
{
    // The sockets' words are the automatic test's (one translation of each): Latin letters in English.
    const auto socket = [](const char* text) { return QCoreApplication::translate("TIVEN_autotester", text); };
    if (ui->radio_alsn->isChecked())
        return socket(" TIVEN-M3(TIVEN X4) to X4 ");
    if (ui->radio_analog->isChecked())
        return socket(" TIVEN-M3(TIVEN X5-2) to X5 ");
    if (ui->radio_discrete->isChecked()) {
        // One group a line: "A.\t TIVEN-M3(...) to ...", without the sentence's blank at its end.
        const auto line = [&socket](const char* group, const char* text) {
            return QLatin1String(group) + QStringLiteral("\t ") + socket(text).trimmed() + QStringLiteral("\r\n");
        };
        return tr(" for contact group:") + QStringLiteral("\r\n") + line("A.", " TIVEN-M3(TIVEN X11-2,X5-1) to X11,X5 ")
               + line("B.", " TIVEN-M3(TIVEN X5-2,X6) to X5,X6 ") + line("C,D.", " TIVEN-M3(TIVEN X11-1) to X11 ");
    }
    if (ui->radio_sin->isChecked() || ui->radio_ldat->isChecked())
        return socket(" TIVEN-M1(XS7) to X6 ");
    if (ui->radio_fuel->isChecked())
        return socket(" TIVEN-M1(XS2) to X9, TIVEN-M1(XS3) to X10 ");
    if (ui->radio_dps->isChecked())
        return socket(" TIVEN-M1(XS5) to X3 ");
    if (ui->radio_current->isChecked())
        return ui->Line4_radio->isChecked() ? socket(" TIVEN-M1(XP4) to X2 ") : socket(" TIVEN-M1(XP6) to X1 ");
    return QString();
}

// ---- mode selection ----

void DialogTIVEN::ChangeMode()
{
    // The prompt is raised before the parameters of the new mode are updated.
    ShowInformationMessage(tr("Connect socket") + SocketText() + tr("then press OK."));
    // Both parts are renewed, because a switch to or from discrete mode also adds or removes the
    // logic levels in part 0.
    UpdateParametersPS();
    UpdateParametersContact();
}

void DialogTIVEN::on_radio_current_toggled(bool checked)
{
    // Cleared on entering and on leaving the mode, so no reading of an earlier run remains.
    for (QLabel* readout : {ui->Voltaget24V1_label, ui->Current1_label, ui->Current2_label, ui->Current3_label,
                            ui->Current4_label})
        readout->clear();
    ModeToggled(ui->groupBox_current, checked);
}

void DialogTIVEN::ModeToggled(QGroupBox* box, bool checked)
{
    box->setEnabled(checked);
    // Changing between exclusive radio buttons fires toggled twice, false for the old one and true
    // for the new. Acting on true alone gives one prompt and one update per change.
    if (checked)
        ChangeMode();
}

void DialogTIVEN::on_radio_dps_toggled(bool checked)
{
    ModeToggled(ui->groupBox_dps, checked);
}

void DialogTIVEN::on_radio_discrete_toggled(bool checked)
{
    ModeToggled(ui->groupBox_discrete, checked);
}

void DialogTIVEN::on_radio_analog_toggled(bool checked)
{
    ModeToggled(ui->groupBox_analog, checked);
}

void DialogTIVEN::on_radio_alsn_toggled(bool checked)
{
    ModeToggled(ui->groupBox_alsn, checked);
}

void DialogTIVEN::on_radio_sin_toggled(bool checked)
{
    ModeToggled(ui->groupBox_sin, checked);
}

void DialogTIVEN::on_radio_ldat_toggled(bool checked)
{
    ModeToggled(ui->groupBox_sin_2, checked);
}

void DialogTIVEN::on_radio_fuel_toggled(bool checked)
{
    ModeToggled(ui->groupBox_sit, checked);
}

void DialogTIVEN::on_CloseButton_clicked()
{
    close();
}

void DialogTIVEN::LineToggled(int line, bool checked)
{
    QLabel* const currents[4] = {ui->Current1_label, ui->Current2_label, ui->Current3_label, ui->Current4_label};
    ui->Voltaget24V1_label->clear();
    currents[line - 1]->clear();
    // Outside current mode the choice of line is not part of the mode text, so no prompt is
    // needed; it's read when the mode is entered.
    if (checked && ui->radio_current->isChecked())
        ChangeMode();
}

void DialogTIVEN::on_Line1_radio_toggled(bool checked)
{
    LineToggled(1, checked);
}

void DialogTIVEN::on_Line2_radio_toggled(bool checked)
{
    LineToggled(2, checked);
}

void DialogTIVEN::on_Line3_radio_toggled(bool checked)
{
    LineToggled(3, checked);
}

void DialogTIVEN::on_Line4_radio_toggled(bool checked)
{
    LineToggled(4, checked);
}

void DialogTIVEN::FuelToggled(bool checked)
{
    ui->lineEdit_9V_485->clear();
    ui->lineEdit_485_answer->clear();
    // The sensor choice counts only in fuel mode; otherwise only the two read-outs are cleared.
    if (checked && ui->radio_fuel->isChecked())
        ChangeMode();
}

void DialogTIVEN::on_Fuel1_radio_toggled(bool checked)
{
    FuelToggled(checked);
}

void DialogTIVEN::on_Fuel2_radio_toggled(bool checked)
{
    FuelToggled(checked);
}

void DialogTIVEN::on_radio_amplitude_lo_ldat_toggled(bool checked)
{
    if (!checked)
        return;
    // The range is set before the value because a spin box clamps setValue to its current range: a
    // move from the high range to 0.4 would otherwise stop at the old minimum of 1.
    ui->spinBox_frequency_ldat->setRange(10, 30);
    ui->spinBox_frequency_ldat->setValue(20);
    ui->spinBox_amplitude_ldat->setRange(0, 1);
    ui->spinBox_amplitude_ldat->setSingleStep(0.2);
    ui->spinBox_amplitude_ldat->setValue(0.4);
    // setValue doesn't emit editingFinished, so the new values need this explicit update.
    UpdateParametersContact();
}

void DialogTIVEN::on_radio_amplitude_hi_ldat_toggled(bool checked)
{
    if (!checked)
        return;
    // As in the low range, limits come first: an amplitude of 4 would be cut to 1 under the old
    // limits.
    ui->spinBox_frequency_ldat->setRange(20, 150);
    ui->spinBox_frequency_ldat->setValue(20);
    ui->spinBox_amplitude_ldat->setRange(1, 17);
    ui->spinBox_amplitude_ldat->setSingleStep(1);
    ui->spinBox_amplitude_ldat->setValue(4);
    UpdateParametersContact();
}

void DialogTIVEN::on_checkBox_freq_dps_toggled(bool checked)
{
    // Sending a counted series of impulses is offered only while the frequency option is off. The
    // counts and frequencies are wiped on either change, as they belong to the former setting.
    ui->pushButton_send_impulses_dps->setEnabled(!checked);
    for (QLineEdit* readout : {ui->lineEdit_count_dps0, ui->lineEdit_count_dps1, ui->lineEdit_frequency_dps0,
                               ui->lineEdit_frequency_dps1})
        readout->clear();
}

void DialogTIVEN::UpdateParametersConditional(bool)
{
    UpdateParametersContact();
}

void DialogTIVEN::SendImpulses()
{
    qDebug() << "-<Send impulses buton>-";
    // The request is "0 ", the frequency and the count: 100 and 50 give "0 100 50 ". The counts of
    // a group 4 answer are shown by OnRequestAnswer.
    Send(standprotocol::Request(QStringLiteral("0 ") + QString::number(ui->spinBox_frequency_dps->value())
                                                    + QLatin1Char(' ') + QString::number(ui->spinBox_count_dps->value())
                                                    + QLatin1Char(' ')));
}

// ---- answers ----

void DialogTIVEN::ParseTestValues(const QString& values)
{
    // Values that arrive while the supply is off are dropped, so they don't refill the read-outs.
    if (!SupplySwitchedOn())
        return;
    uint group = 0;
    // Nine fields are the three leading ones plus at most six of the group, as in the analog mode.
    // The group is kept outside the lambda because the later fields need it.
    TakeValueFields(values, 9, [&](int token, const QString& text) {
        if (token == 0) {
            group = text.toUInt(nullptr, 10);
            return true;
        }
        if (token == 1) {
            ui->lineEdit_current_test->setText(text);
            return true;
        }
        if (token == 2) {
            ui->lineEdit_voltage_adc->setText(text);
            return true;
        }
        // Counts the group's own fields from 0, after group number, test current and voltage. For
        // "2 0.5 24 23.9 10", 23.9 is field 0 and goes to the 24 V label, and 10 is field 1 and
        // goes to Current3_label.
        const int field = token - 3;
        if (group <= 3) {
            QLabel* const currents[4] = {ui->Current1_label, ui->Current2_label, ui->Current3_label, ui->Current4_label};
            if (field == 0)
                ui->Voltaget24V1_label->setText(text);
            else if (field == 1)
                currents[group]->setText(text);
        } else if (group == 4) {
            // Fields 0 and 2 are the two frequencies; field 1 is passed over.
            if (field == 0)
                ui->lineEdit_frequency_dps0->setText(text);
            else if (field == 2)
                ui->lineEdit_frequency_dps1->setText(text);
        } else if (group == 5) {
            QLabel* const analog[6] = {ui->voltage_analog1_group1, ui->voltage_analog2_group1, ui->voltage_analog3_group1,
                                       ui->voltage_analog1_group2, ui->voltage_analog2_group2, ui->voltage_analog3_group2};
            if (field < 6)
                analog[field]->setText(text);
        } else if (group == 6) {
            // Each of the four fields is a bit mask for one contact list. A second field of 5 sets
            // 6_3_3 and 6_1_3 to 1 and the other six read-outs of list B to 0.
            const uint bits = text.toUInt(nullptr, 10);
            if (field == 0)
                ShowBits(inputEditsA, bits);
            else if (field == 1)
                ShowBits(inputEditsB, bits);
            else if (field == 2)
                ShowBits(inputEditsC, bits);
            else if (field == 3)
                ShowBits(inputEditsD, bits);
        } else if (group == 7) {
            // Five ALSN read-outs: the sixth input is the common minus and has no state of its own.
            QLabel* const alsn[5] = {ui->logic_alsn1, ui->logic_alsn2, ui->logic_alsn3, ui->logic_alsn4, ui->logic_alsn5};
            if (field == 0) {
                // Bit 0 is the first read-out: 3 shows 1 on the first two and 0 on the other
                // three.
                const uint bits = text.toUInt(nullptr, 10);
                for (int i = 0; i < 5; ++i)
                    alsn[i]->setText((bits >> i & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
            }
        } else if (group == 8) {
            if (field == 0)
                ui->lineEdit_frequency_tacho->setText(text);
        } else if (group == 9 || group == 10) {
            // Both amplitude ranges show their voltage in the same label.
            if (field == 0)
                ui->LDAT_RMS_voltage_label->setText(text);
        } else if (group == 11 || group == 12) {
            if (field == 0)
                ui->lineEdit_9V_485->setText(text);
            else if (field == 1)
                ui->lineEdit_485_answer->setText(text);
        }
        return true;
    });
}

void DialogTIVEN::OnRequestAnswer(const QString& answer)
{
    qDebug() << answer;
    uint group = 0;
    TakeValueFields(answer, 3, [&](int token, const QString& text) {
        if (token == 0) {
            group = text.toUInt(nullptr, 10);
            // Only group 4 carries impulse counts, and this result is the sole check of the group
            // before the two fields are written.
            return group == 4;
        }
        (token == 1 ? ui->lineEdit_count_dps0 : ui->lineEdit_count_dps1)->setText(text);
        return true;
    });
}
