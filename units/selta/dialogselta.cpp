/*
 * Turns the window's controls into parameter texts for the stand and spreads the unit's answers
 * over its line edits. Changes wired in InitDialog call the inherited update functions;
 * TestOnParams builds the texts, group 0 for the supply and group 1 for the input mode whose radio
 * is checked. ParseTestValues takes an answer field by field, and the group number in its first
 * field decides which edits the rest fill. The check boxes of W1 to W14 are shared state: the
 * discrete mode reads them, sets the W14 pair itself and packs them all into one mask.
 */
#include "units/selta/dialogselta.h"
#include "units/selta/seltagroups.h"

#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogselta.h"

#include <QDebug>

namespace {

using namespace selta;

QString Fields(std::initializer_list<QString> fields)
{
    QStringList list(fields);
    return list.join(QLatin1Char(' '));
}

} // namespace

DialogSELTA::DialogSELTA(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("SELTA"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogSELTA)
{
    ui->setupUi(this);
    // The form must be set up first: InitDialog reaches controls through ui and looks others up by
    // object name among the dialog's children.
    InitDialog();
    StartUnit(QStringLiteral("BSELTA"));
}

DialogSELTA::~DialogSELTA()
{
    StopThread();
    delete ui;
}

void DialogSELTA::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);
    FillResistanceCombo(ui->comboBox_load_24V, 2);
    FillResistanceCombo(ui->comboBox_load_9V_485, 3);
    FillResistanceCombo(ui->comboBox_load_1_wire, 5);

    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(ui->comboBox_load_test, indexChanged, this, &DialogSELTA::UpdateParametersPS);
    connect(ui->pushButton_send_impulses_dps, &QPushButton::clicked, this, &DialogSELTA::SendImpulses);

    if (devNumber == 1) {
        SetUnitVoltages(QStringLiteral("SELTA1"), 75);
    } else if (devNumber == 2) {
        SetUnitVoltages(QStringLiteral("SELTA2"), 24);
        ui->radio_resist->setEnabled(false);
        ui->radio_1_wire->setEnabled(false);
        ui->radio_discret_B->setEnabled(false);
    }

    // The common base class lets spin boxes of different types share one loop. editingFinished
    // comes on Return or loss of focus, so a half-typed number triggers no update.
    for (QAbstractSpinBox* spin : std::initializer_list<QAbstractSpinBox*>{
             ui->spinBox_resist, ui->spinBox_frequency_sin, ui->spinBox_frequency_dps, ui->spinBox_current})
        connect(spin, &QAbstractSpinBox::editingFinished, this, &DialogSELTA::UpdateParametersContact);
    for (QComboBox* combo : {ui->CurrentSubgroupComboBox, ui->comboBox_load_9V_485, ui->comboBox_load_1_wire,
                             ui->comboBox_load_24V})
        connect(combo, indexChanged, this, &DialogSELTA::UpdateParametersContact);
    connect(ui->checkBox_freq_dps, &QCheckBox::stateChanged, this, &DialogSELTA::UpdateParametersContact);

    // The form names its boxes in two ways: W10 has checkBox_w10_plus (entry 18) and
    // checkBox_w10_minus (entry 19), W11 has checkBox_plus_w_11 (entry 20) and checkBox_minus_w_11
    // (entry 21). findChild gives null for a name it can't find and later code uses the entries
    // directly, so a box renamed in the form must be renamed here too.
    for (int k = 1; k <= 14; ++k) {
        const bool early = k <= 10;
        contactBoxes[2 * (k - 1)] = findChild<QCheckBox*>(early ? QStringLiteral("checkBox_w%1_plus").arg(k)
                                                                : QStringLiteral("checkBox_plus_w_%1").arg(k));
        contactBoxes[2 * (k - 1) + 1] = findChild<QCheckBox*>(early ? QStringLiteral("checkBox_w%1_minus").arg(k)
                                                                    : QStringLiteral("checkBox_minus_w_%1").arg(k));
    }
    // clicked is emitted for the user's clicks but not for setChecked. DiscretParams and
    // on_radio_discret_A_toggled can therefore change boxes without starting another update.
    for (QCheckBox* box : contactBoxes)
        connect(box, &QCheckBox::clicked, this, &DialogSELTA::UpdateParametersContact);
    for (QSpinBox* spin : {ui->spinBox_voltage_discrete, ui->spinBox_voltage_logic_0, ui->spinBox_voltage_logic_1})
        connect(spin, &QSpinBox::editingFinished, this, &DialogSELTA::UpdateParametersContact);

    for (int k = 1; k <= kLines; ++k) {
        voltageEdits[k - 1] = findChild<QLineEdit*>(QStringLiteral("lineEdit_voltage_w_%1").arg(k));
        logicEdits[k - 1] = findChild<QLineEdit*>(QStringLiteral("lineEdit_logic_w_%1").arg(k));
    }

    ui->CurrentSubgroupComboBox->addItem(QStringLiteral("1"));
    ui->CurrentSubgroupComboBox->addItem(QStringLiteral("2"));
    ui->CurrentSubgroupComboBox->setCurrentIndex(0);

    const std::pair<QAbstractButton*, QWidget*> modes[] = {
        {ui->radio_discret, ui->groupBox_discret}, {ui->radio_sit, ui->groupBox_sit},
        {ui->radio_dps, ui->groupBox_dps},         {ui->radio_sin, ui->groupBox_sin},
        {ui->radio_1_wire, ui->groupBox_1_wire},   {ui->radio_resist, ui->groupBox_resist},
        {ui->radio_pressure, ui->groupBox_pressure},
    };
    // The toggled slots act only on a change, so the group boxes get their first state here from
    // the radios as the form set them.
    for (const auto& mode : modes)
        mode.second->setEnabled(mode.first->isChecked());

    contactPalette = ui->checkBox_w1_plus->palette();
}

// Group 0 carries the supply voltage and load code, group 1 the mode text, any other group just
// its number. With DPS chosen, the frequency box ticked and 700 set, the result is "1 ", the value
// of GroupDps, then " 1 700 ".
QString DialogSELTA::TestOnParams(uint group)
{
    if (group == 0) {
        return QStringLiteral("0 ") + TextSupplyVolts() + QLatin1Char(' ')
             + QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())) + QLatin1Char(' ');
    }
    if (group != 1)
        return QString::number(group) + QLatin1Char(' ');
    QString mode;
    if (ui->radio_discret->isChecked())
        mode = DiscretParams();
    else if (ui->radio_sit->isChecked())
        mode = SitParams();
    else if (ui->radio_dps->isChecked())
        mode = DpsParams();
    else if (ui->radio_sin->isChecked())
        mode = SinParams();
    else if (ui->radio_1_wire->isChecked())
        mode = OneWireParams();
    else if (ui->radio_resist->isChecked())
        mode = ResistParams();
    else if (ui->radio_pressure->isChecked())
        mode = PressureParams();
    else
        return QStringLiteral("1 ");
    return QStringLiteral("1 ") + mode + QLatin1Char(' ');
}

QString DialogSELTA::TestOffParams(uint group)
{
    // A fixed 26 stands where TestOnParams puts the load code, so the combo box has no influence
    // on switching off.
    if (group == 0)
        return QStringLiteral("0 ") + TextSupplyVolts() + QStringLiteral(" 26");
    if (group == 1)
        return QStringLiteral("1 0");
    return QString::number(group) + QLatin1Char(' ');
}

QString DialogSELTA::DiscretParams()
{
    // The return contact W14: group A returns through its minus side; group B through the side
    // opposite to the first line that is fed.
    QCheckBox* w14Plus = contactBoxes[26];
    QCheckBox* w14Minus = contactBoxes[27];
    // Both W14 boxes are rebuilt on each call, so a tick set by hand or left from the other group
    // does not survive. In group B with no line ticked both stay clear and the mask is 0.
    w14Plus->setChecked(false);
    w14Minus->setChecked(false);
    if (ui->radio_discret_B->isChecked()) {
        for (int k = 1; k <= kLines; ++k) {
            // The plus side is tested first, so a line with both boxes ticked counts as fed from
            // plus.
            if (contactBoxes[2 * (k - 1)]->isChecked()) {
                w14Minus->setChecked(true);
                break;
            }
            if (contactBoxes[2 * (k - 1) + 1]->isChecked()) {
                w14Plus->setChecked(true);
                break;
            }
        }
    } else {
        w14Minus->setChecked(true);
    }
    // Bit i stands for contactBoxes[i]. Group A with only W1 plus ticked gives bits 0 and 27, 1 +
    // 134217728 = 134217729; group B with only W6 minus ticked gives bits 11 and 26, 2048 +
    // 67108864 = 67110912.
    quint32 mask = 0;
    for (int i = 0; i < 28; ++i) {
        if (contactBoxes[i]->isChecked())
            mask |= 1u << i;
    }
    return Fields({QString::number(GroupDiscret), QString::number(ui->spinBox_voltage_discrete->value()),
                   QString::number(ui->spinBox_voltage_logic_1->value()),
                   QString::number(ui->spinBox_voltage_logic_0->value()), QString::number(mask)});
}

QString DialogSELTA::SitParams() const
{
    return Fields({QString::number(GroupFuel), QString::number(ui->comboBox_load_9V_485->currentIndex())});
}

QString DialogSELTA::DpsParams() const
{
    return Fields({QString::number(GroupDps), ui->checkBox_freq_dps->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                   QString::number(ui->spinBox_frequency_dps->value())});
}

QString DialogSELTA::SinParams() const
{
    return Fields({QString::number(GroupSine), ui->spinBox_frequency_sin->text(),
                   ui->LowSinChanCheckBox->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

QString DialogSELTA::OneWireParams() const
{
    return Fields({QString::number(GroupOneWire), QString::number(ui->comboBox_load_1_wire->currentIndex())});
}

QString DialogSELTA::ResistParams() const
{
    return Fields({QString::number(GroupResist), ui->spinBox_resist->text()});
}

QString DialogSELTA::PressureParams() const
{
    // The stand reads the current in the system's number format.
    QLocale locale = QLocale::system();
    // Without group separators the number holds nothing but its digits, sign and decimal mark; on
    // a system with a decimal comma 4.5 goes out as "4,5".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return Fields({QString::number(GroupPressure), locale.toString(ui->spinBox_current->value(), 'g', 6),
                   QString::number(ui->CurrentSubgroupComboBox->currentIndex()),
                   QString::number(ui->comboBox_load_24V->currentIndex())});
}

// When the choice moves from one radio to another both of them toggle. The unchecked one only
// disables its group box, so the new mode is applied once per switch.
void DialogSELTA::ModeToggled(QWidget* groupBox, bool checked)
{
    groupBox->setEnabled(checked);
    if (checked)
        ApplyInputMode();
}

void DialogSELTA::on_radio_discret_toggled(bool checked)
{
    ModeToggled(ui->groupBox_discret, checked);
}

void DialogSELTA::on_radio_sit_toggled(bool checked)
{
    ModeToggled(ui->groupBox_sit, checked);
}

void DialogSELTA::on_radio_dps_toggled(bool checked)
{
    ModeToggled(ui->groupBox_dps, checked);
}

void DialogSELTA::on_radio_sin_toggled(bool checked)
{
    ModeToggled(ui->groupBox_sin, checked);
}

void DialogSELTA::on_radio_1_wire_toggled(bool checked)
{
    ModeToggled(ui->groupBox_1_wire, checked);
}

void DialogSELTA::on_radio_resist_toggled(bool checked)
{
    ModeToggled(ui->groupBox_resist, checked);
}

void DialogSELTA::on_radio_pressure_toggled(bool checked)
{
    ModeToggled(ui->groupBox_pressure, checked);
}

void DialogSELTA::ApplyInputMode()
{
    UpdateParametersContact();
    if (devNumber == 1) {
        // With the discrete inputs chosen the box keeps to the part of the unit's range they take.
        if (ui->radio_discret->isChecked())
            SetVoltageRange(48, 46, 51, 0);
        else
            SetUnitVoltages(QStringLiteral("SELTA1"), 75);
    } else if (devNumber == 2) {
        SetUnitVoltages(QStringLiteral("SELTA2"), 24);
    }
    UpdateParametersPS();
}

void DialogSELTA::ParseTestValues(const QString& values)
{
    qDebug() << "Info:" << values;
    if (!SupplySwitchedOn())
        return;
    const bool groupA = ui->radio_discret_A->isChecked();
    const bool groupB = ui->radio_discret_B->isChecked();
    // Kept outside the callback because field 0 sets it and the calls for all later fields depend
    // on it.
    uint group = 0;
    TakeValueFields(values, 30, [&](int index, const QString& field) {
        if (index == 0) {
            group = field.toUInt(nullptr, 10);
            return true;
        }
        if (index == 1) {
            ui->lineEdit_voltage_bhumra_adc->setText(field);
            return true;
        }
        switch (group) {
        case GroupFuel: {
            QLineEdit* const edits[] = {ui->lineEdit_9V_485, ui->lineEdit_485_answer_x6, ui->lineEdit_485_answer_x7};
            if (index <= 4)
                edits[index - 2]->setText(field);
            return index < 4;
        }
        case GroupDiscret:
            if (index <= 14 && groupA)
                voltageEdits[index - 2]->setText(field);
            else if (index >= 15 && index <= 27 && groupB)
                voltageEdits[index - 15]->setText(field);
            else if ((index == 28 && groupA) || (index == 29 && groupB)) {
                const quint16 mask = static_cast<quint16>(field.toUInt(nullptr, 10));
                for (int k = 1; k <= kLines; ++k)
                    logicEdits[k - 1]->setText((mask >> (k - 1) & 1) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
            }
            return index < 29;
        case GroupDps:
            (index == 2 ? ui->lineEdit_frequency_dps : ui->lineEdit_count_dps)->setText(field);
            return index < 3;
        case GroupSine:
            (index == 2 ? ui->lineEdit_frequency_tacho : ui->lineEdit_frequency_fan)->setText(field);
            return index < 3;
        case GroupOneWire:
            (index == 2 ? ui->lineEdit_Vcc_1_wire : ui->lineEdit_1Wire_status)->setText(field);
            return index < 3;
        case GroupResist: {
            // The callback must not be called again after it returns false: field 5 would already
            // index past these three edits.
            QLineEdit* const edits[] = {ui->lineEdit_resist_x_11, ui->lineEdit_resist_x_12, ui->lineEdit_resist_x_13};
            edits[index - 2]->setText(field);
            return index < 4;
        }
        case GroupPressure: {
            QLineEdit* const edits[] = {ui->lineEdit_24V_L1,    ui->lineEdit_24V_L2,    ui->lineEdit_current_1,
                                        ui->lineEdit_current_2, ui->lineEdit_current_3, ui->lineEdit_current_4};
            edits[index - 2]->setText(field);
            return index < 7;
        }
        default:
            return false;
        }
    });
}

void DialogSELTA::SendImpulses()
{
    if (ui->checkBox_freq_dps->isChecked())
        return;
    // The old count is cleared before sending, so what appears afterwards is the answer put there
    // by OnRequestAnswer. A frequency of 700 and a count of 100 are sent as "0 700 100 ".
    ui->lineEdit_count_dps->clear();
    Send(standprotocol::Request(QStringLiteral("0 ") + QString::number(ui->spinBox_frequency_dps->value())
                                               + QLatin1Char(' ') + QString::number(ui->spinBox_count_dps->value())
                                               + QLatin1Char(' ')));
}

void DialogSELTA::OnRequestAnswer(const QString& answer)
{
    ui->lineEdit_count_dps->setText(answer);
}

void DialogSELTA::on_checkBox_freq_dps_clicked()
{
    const bool continuous = ui->checkBox_freq_dps->isChecked();
    ui->pushButton_send_impulses_dps->setEnabled(!continuous);
    ui->spinBox_count_dps->setReadOnly(continuous);
    if (continuous) {
        ui->lineEdit_count_dps->setText(QStringLiteral("0"));
        ui->lineEdit_frequency_dps->setText(QStringLiteral("0"));
    }
}

void DialogSELTA::on_radio_discret_A_toggled(bool checked)
{
    // Ticks made for one group would feed wrong sides in the other, so all are dropped on either
    // change. W1 to W5 keep both sides as they are; for W6 group A enables entry 10 and disables
    // entry 11, group B the reverse.
    for (QCheckBox* box : contactBoxes)
        box->setChecked(false);
    // W6 to W13 are fed from the plus side in group A, from the minus side in group B.
    for (int k = 6; k <= kLines; ++k) {
        QCheckBox* enabled = contactBoxes[2 * (k - 1) + (checked ? 0 : 1)];
        QCheckBox* disabled = contactBoxes[2 * (k - 1) + (checked ? 1 : 0)];
        enabled->setEnabled(true);
        enabled->setPalette(contactPalette);
        disabled->setEnabled(false);
        disabled->setPalette(palette());
    }
}
