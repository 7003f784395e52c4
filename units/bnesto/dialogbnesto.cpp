/*
 * Runs the manual test window of one unit: it turns the chosen radio button and its controls into
 * parameter texts for the stand, and shows the values that come back. A mode change passes through
 * ModeToggled to ApplyInputMode, which blanks old readings, asks for an adapter where one is
 * needed and then runs the supply and contact updates. TestOnParams and TestOffParams build the
 * texts by group, group 0 for the supply and group 1 for the input mode, whose fields come from
 * ModeText. ParseTestValues goes the other way and picks the target fields by the mode number in
 * the text itself, not by the radio button. Pulse sending for the USS inputs is a separate
 * request, answered through OnRequestAnswer.
 */
#include "units/bnesto/dialogbnesto.h"
#include "units/bnesto/bnestomodes.h"

#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogbnesto.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

using namespace bnesto;

// The match is exact and case-sensitive, so an empty or unknown field reads as absent.
QString Present(const QString& field)
{
    return field == QLatin1String("TRUE") ? QStringLiteral("ЕСТЬ") : QStringLiteral("НЕТ");
}

} // namespace

DialogBNESTO::DialogBNESTO(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("NESTO"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBNESTO)
{
    // Creates the widgets that InitDialog looks up and connects, so it has to come first. It also
    // ties the on_..._toggled and on_..._clicked slots to their widgets by object name; renaming a
    // radio button in the form cuts its slot off without a compile error.
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BNESTO"));
}

DialogBNESTO::~DialogBNESTO()
{
    // Comes before the delete because ParseTestValues and OnRequestAnswer write through ui, which
    // must outlive whatever can still call them.
    StopThread();
    delete ui;
}

void DialogBNESTO::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // The second argument is the load list number. For lists 1, 2 and 6 the same number goes to
    // LoadCode when the parameter text is built, so the two places must change together. The
    // combos are filled before their signals are connected, since the first item added to an empty
    // QComboBox moves its index from -1 to 0 and would start an update.
    FillResistanceCombo(ui->comboBox_load_test, 1);
    FillResistanceCombo(ui->comboBox_load_ronku1_9V, 3);
    FillResistanceCombo(ui->comboBox_load_uss_24V_40V, 2);
    FillResistanceCombo(ui->comboBox_load_usb_5V, 6);

    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(ui->comboBox_load_test, indexChanged, this, &DialogBNESTO::UpdateParametersPS);
    connect(ui->pushButton_send_impulses_uss, &QPushButton::clicked, this, &DialogBNESTO::SendImpulses);
    SetUnitVoltages(QStringLiteral("BNESTO"), 24);

    // editingFinished comes on Enter or loss of focus, so half-typed numbers don't start an
    // update.
    for (QSpinBox* spin : {ui->spinBox_frequency_sin, ui->spinBox_voltage_sin, ui->spinBox_frequency_uss})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBNESTO::UpdateParametersContact);
    for (QComboBox* combo : {ui->comboBox_load_uss_24V_40V, ui->comboBox_load_ronku1_9V, ui->comboBox_load_usb_5V})
        connect(combo, indexChanged, this, &DialogBNESTO::UpdateParametersContact);

    // The form uses two naming patterns: input 10 is checkBox_w10_plus, input 11 is
    // checkBox_plus_w_11. findChild gives null for a name that doesn't exist, and ModeText and
    // ParseTestValues use these pointers without a check, so the form must hold a box and an edit
    // for each input.
    for (int k = 1; k <= kInputs; ++k) {
        contactBoxes[k - 1] = findChild<QCheckBox*>(k <= 10 ? QStringLiteral("checkBox_w%1_plus").arg(k)
                                                            : QStringLiteral("checkBox_plus_w_%1").arg(k));
        connect(contactBoxes[k - 1], &QCheckBox::clicked, this, &DialogBNESTO::UpdateParametersContact);
        logicEdits[k - 1] = findChild<QLineEdit*>(QStringLiteral("lineEdit_logic_w_%1").arg(k));
    }
    for (QSpinBox* spin : {ui->spinBox_voltage_discrete, ui->spinBox_voltage_logic_0, ui->spinBox_voltage_logic_1})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBNESTO::UpdateParametersContact);

    const std::pair<QAbstractButton*, QWidget*> modes[] = {
        {ui->radio_discret, ui->groupBox_discret}, {ui->radio_ronku, ui->groupBox_ronku},
        {ui->radio_sin, ui->groupBox_sin},         {ui->radio_rs485, ui->groupBox_rs485},
        {ui->radio_uss, ui->groupBox_uss},         {ui->radio_can2, ui->groupBox_can2},
        {ui->radio_usb, ui->groupBox_usb},         {ui->radio_clock, ui->groupBox_clock},
        {ui->radio_open, ui->groupBox_open},
    };
    // Sets the starting state only; toggled comes on a change, and from then on ModeToggled keeps
    // each group in step with its button.
    for (const auto& mode : modes)
        mode.second->setEnabled(mode.first->isChecked());

    // The logic levels are fixed for this unit: the stand does not use them.
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->label_voltage_logic_1, ui->label_voltage_logic_0,
                                                           ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        widget->hide();
}

// Builds the mode number followed by that mode's own parameters, separated by single blanks. The
// result is empty when no mode button is checked, which TestOnParams handles.
QString DialogBNESTO::ModeText() const
{
    auto join = [](std::initializer_list<QString> fields) { return QStringList(fields).join(QLatin1Char(' ')); };
    if (ui->radio_discret->isChecked()) {
        // Input k+1 sits in bit k: with inputs 1 and 3 checked the mask is 1 + 4 = 5.
        quint32 mask = 0;
        for (int k = 0; k < kInputs; ++k) {
            if (contactBoxes[k]->isChecked())
                mask |= 1u << k;
        }
        // The level boxes are hidden, but their values still fill fields three and four, level 1
        // before level 0, so that the mask stays the fifth field.
        return join({QString::number(ModeDiscret), QString::number(ui->spinBox_voltage_discrete->value()),
                     QString::number(ui->spinBox_voltage_logic_1->value()),
                     QString::number(ui->spinBox_voltage_logic_0->value()), QString::number(mask)});
    }
    if (ui->radio_ronku->isChecked())
        return join({QString::number(ModeRonku), QString::number(ui->comboBox_load_ronku1_9V->currentIndex())});
    if (ui->radio_sin->isChecked())
        return join({QString::number(ModeSine), ui->spinBox_frequency_sin->text(),
                     QString::number(ui->spinBox_voltage_sin->value())});
    if (ui->radio_rs485->isChecked())
        return QString::number(ModeRs485);
    // One radio button covers two stand modes; the channel button decides which number is sent,
    // and anything but USS1 counts as USS2.
    if (ui->radio_uss->isChecked())
        return join({QString::number(ui->radioButton_uss1->isChecked() ? ModeUss1 : ModeUss2),
                     QString::number(LoadCode(2, ui->comboBox_load_uss_24V_40V->currentIndex())),
                     QString::number(ui->spinBox_frequency_uss->value())});
    if (ui->radio_can2->isChecked())
        return QString::number(ModeCan2);
    if (ui->radio_usb->isChecked())
        return join({QString::number(ModeUsb), QString::number(LoadCode(6, ui->comboBox_load_usb_5V->currentIndex()))});
    if (ui->radio_clock->isChecked())
        return QString::number(ModeClock);
    if (ui->radio_open->isChecked())
        return QString::number(ModeOpen);
    return QString();
}

// With RS-485 chosen, group 1 gives "1 4 ": the group, the mode number and a closing blank. With
// no mode chosen only "1 " is left, and a group other than 0 and 1 is likewise just its number and
// a blank.
QString DialogBNESTO::TestOnParams(uint group)
{
    QString text;
    if (group == 0) {
        text = QStringLiteral("0 ") + TextSupplyVolts() + QLatin1Char(' ')
             + QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())) + QLatin1Char(' ');
    } else if (group == 1) {
        const QString mode = ModeText();
        text = mode.isEmpty() ? QStringLiteral("1 ") : QStringLiteral("1 ") + mode + QLatin1Char(' ');
    } else {
        text = QString::number(group) + QLatin1Char(' ');
    }
    qDebug() << text;
    return text;
}

QString DialogBNESTO::TestOffParams(uint group)
{
    if (group == 0)
        return QStringLiteral("0 ") + TextSupplyVolts() + QStringLiteral(" 26");
    // The 0 stands where TestOnParams puts the mode number, and no entry of the Mode list has that
    // value.
    if (group == 1)
        return QStringLiteral("1 0");
    return QString::number(group) + QLatin1Char(' ');
}

void DialogBNESTO::ModeToggled(QWidget* groupBox, bool checked)
{
    groupBox->setEnabled(checked);
    // Moving from one radio button to another toggles both, so applying only on the checked side
    // gives one update per switch.
    if (checked)
        ApplyInputMode();
}

void DialogBNESTO::on_radio_discret_toggled(bool checked)
{
    ModeToggled(ui->groupBox_discret, checked);
}

void DialogBNESTO::on_radio_ronku_toggled(bool checked)
{
    ModeToggled(ui->groupBox_ronku, checked);
}

void DialogBNESTO::on_radio_sin_toggled(bool checked)
{
    ModeToggled(ui->groupBox_sin, checked);
}

void DialogBNESTO::on_radio_rs485_toggled(bool checked)
{
    ModeToggled(ui->groupBox_rs485, checked);
}

void DialogBNESTO::on_radio_can2_toggled(bool checked)
{
    ModeToggled(ui->groupBox_can2, checked);
}

void DialogBNESTO::on_radio_usb_toggled(bool checked)
{
    ModeToggled(ui->groupBox_usb, checked);
}

void DialogBNESTO::on_radio_clock_toggled(bool checked)
{
    ModeToggled(ui->groupBox_clock, checked);
}

void DialogBNESTO::on_radio_open_toggled(bool checked)
{
    ModeToggled(ui->groupBox_open, checked);
}

void DialogBNESTO::on_radio_uss_toggled(bool checked)
{
    ModeToggled(ui->groupBox_uss, checked);
}

void DialogBNESTO::on_radioButton_uss1_clicked()
{
    UssChannelClicked();
}

void DialogBNESTO::on_radioButton_uss2_clicked()
{
    UssChannelClicked();
}

// clicked also comes when the channel already chosen is pressed again, so that resets the load
// too. If the index really changes, the combo's own connection runs UpdateParametersContact even
// while another mode is active; the full ApplyInputMode is kept for the USS mode.
void DialogBNESTO::UssChannelClicked()
{
    // A new channel starts without load.
    ui->comboBox_load_uss_24V_40V->setCurrentIndex(0);
    if (ui->radio_uss->isChecked())
        ApplyInputMode();
}

void DialogBNESTO::ApplyInputMode()
{
    for (QLineEdit* edit : {ui->lineEdit_can2_answer, ui->lineEdit_clock, ui->lineEdit_count_uss, ui->lineEdit_ronku_9V,
                            ui->lineEdit_ronku_answer, ui->lineEdit_frequency, ui->lineEdit_rs485_answer,
                            ui->lineEdit_uss_12V})
        edit->clear();
    // Asked before the two updates below, so the request for the adapter precedes the new mode's
    // parameters.
    ShowAdapterPrompt();
    ui->label_open->setText(QString());
    ui->label_open->setStyleSheet(QStringLiteral("color: black"));
    UpdateParametersPS();
    UpdateParametersContact();
}

void DialogBNESTO::ShowAdapterPrompt()
{
    QString adapter;
    // CAN 2 and USB share one adapter; modes not named here leave the text empty and show no
    // message.
    if (ui->radio_can2->isChecked() || ui->radio_usb->isChecked())
        adapter = tr(" CAN2 and USB to X3-7K ");
    else if (ui->radio_ronku->isChecked())
        adapter = tr(" RONKU to X3-7K ");
    // "Connect adapter" is the automatic test's words (one translation).
    if (!adapter.isEmpty())
        ShowInformationMessage(QCoreApplication::translate("BNESTO_autotester", "Connect adapter") + adapter
                               + tr("then press OK."));
}

void DialogBNESTO::ParseTestValues(const QString& values)
{
    qDebug() << "Info:" << values;
    // Values that arrive with the supply off are dropped, and the fields keep what they showed.
    if (!SupplySwitchedOn())
        return;
    uint mode = 0;
    // Field 0 is the mode, field 1 the voltage shown in every mode, and fields 2 and 3 belong to
    // the mode. The callback returns true while it wants another field. A mode that isn't a number
    // becomes 0, which matches no case.
    TakeValueFields(values, 4, [&](int index, const QString& field) {
        if (index == 0) {
            mode = field.toUInt(nullptr, 10);
            return true;
        }
        if (index == 1) {
            ui->lineEdit_voltage_can_adc->setText(field);
            return true;
        }
        switch (mode) {
        case ModeDiscret: {
            // The reverse of the mask in ModeText: a value of 5 shows 1 for inputs 1 and 3 and 0
            // for the others.
            const quint32 mask = field.toUInt(nullptr, 10);
            for (int k = 0; k < kInputs; ++k)
                logicEdits[k]->setText((mask >> k & 1u) != 0 ? QStringLiteral("1") : QStringLiteral("0"));
            return false;
        }
        case ModeRonku:
            if (index == 2)
                ui->lineEdit_ronku_9V->setText(field);
            else
                ui->lineEdit_ronku_answer->setText(Present(field));
            return index < 3;
        case ModeSine:
            ui->lineEdit_frequency->setText(field);
            return true;
        case ModeRs485:
            ui->lineEdit_rs485_answer->setText(Present(field));
            return false;
        case ModeUss1:
        case ModeUss2:
            (index == 2 ? ui->lineEdit_uss_12V : ui->lineEdit_count_uss)->setText(field);
            // Field 2 is the voltage and field 3 the pulse count, so "5 24.1 12.0 7" shows 12.0
            // and 7.
            return index < 3;
        case ModeOpen:
            if (field.contains(QLatin1Char('0'))) {
                ui->label_open->setText(QStringLiteral("ЗАКРЫТО"));
                ui->label_open->setStyleSheet(QStringLiteral("color: green"));
            } else if (field.contains(QLatin1Char('1'))) {
                ui->label_open->setText(QStringLiteral("ВСКРЫТО"));
                ui->label_open->setStyleSheet(QStringLiteral("color: red"));
            } else {
                ui->label_open->setText(QString());
                ui->label_open->setStyleSheet(QStringLiteral("color: black"));
            }
            return false;
        case ModeCan2:
            ui->lineEdit_can2_answer->setText(field);
            return false;
        case ModeUsb:
            ui->lineEdit_usb_5V->setText(field);
            return false;
        default:
            return false;
        }
    });
    // The clock reading is the rest of the text, blanks and all, from field 2 on.
    if (mode == ModeClock) {
        // Steps past two blanks to find where field 2 begins. In "10 3.3 12:30 05" start goes from
        // 0 to 3 to 7, and the rest, "12:30 05", is shown whole. A missing blank sets start to -1,
        // which ends the loop and leaves the clock field alone.
        int start = 0;
        for (int i = 0; i < 2 && start >= 0; ++i) {
            const int blank = values.indexOf(QLatin1Char(' '), start);
            start = blank < 0 ? -1 : blank + 1;
        }
        if (start >= 0 && start < values.size())
            ui->lineEdit_clock->setText(values.mid(start));
    }
}

void DialogBNESTO::SendImpulses()
{
    // Cleared first so that an earlier count can't be taken for the answer to this request.
    // Frequency 100 and count 50 are sent as "0 100 50 ".
    ui->lineEdit_count_uss->clear();
    Send(standprotocol::Request(QStringLiteral("0 ") + QString::number(ui->spinBox_frequency_uss->value())
                                                    + QLatin1Char(' ') + QString::number(ui->spinBox_count_uss->value())
                                                    + QLatin1Char(' ')));
}

void DialogBNESTO::OnRequestAnswer(const QString& answer)
{
    // Shares this field with ParseTestValues, which writes field 3 of the USS modes here, so the
    // later of the two is what stays visible.
    ui->lineEdit_count_uss->setText(answer);
}
