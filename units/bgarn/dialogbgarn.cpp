/*
 * Runs the manual test of one BGARN unit: a table turns the model number into a kind of board for
 * each of three sockets, and the form's widgets are then looked up by names built from stem,
 * socket and kind. Settings flow out through SocketParams and TestOnParams as one text for the
 * socket whose radio button is checked. Readings flow back through ParseTestValues, where the
 * first field names the socket and selects a row of readouts. That choice stays in
 * currentValueEdits, where OnRequestAnswer later finds the count field for a burst's answer.
 */
#include "units/bgarn/dialogbgarn.h"

#include "framework/valuesfields.h"
#include "operations/blocks/bgarn.h"
#include "operations/standprotocol.h"
#include "stand/modules/m1.h"

#include <climits>

#include "ui_dialogbgarn.h"

#include <QDebug>

namespace {

const char* const kSocketNames[3] = {"X3", "X4", "X5"};

// Group kinds of the window: 1 pulse sensor, 2 RS-485, 3 1-Wire, 4 current, 5 millivolts,
// 6 volts, 7 sine, 8 resistance, 9 FSK answer, 10 RS-232 answer, 11 DARROT packet and CAN.
struct LayoutRow {
    uint model;
    int kinds[3];
};
// Each row pairs a model with the kinds for X3, X4 and X5: model 3 has pulse sensors in X3 and X4
// and millivolts in X5. A kind must also be in that socket's row of kFormGroups, or there is no
// box to show.
const LayoutRow kLayout[] = {
    {1, {1, 1, 1}},  {9, {1, 1, 1}},  {2, {1, 1, 0}},   {10, {1, 1, 0}},    {3, {1, 1, 5}},
    {4, {9, 10, 1}}, {5, {9, 0, 1}},  {6, {2, 3, 1}},   {7, {2, 7, 0}},     {8, {6, 6, 1}},
    {12, {4, 4, 0}}, {13, {1, 8, 8}}, {14, {2, 7, 1}},  {15, {3, 8, 8}},    {16, {1, 1, 8}},
    {17, {2, 2, 0}}, {21, {10, 10, 10}}, {22, {11, 0, 0}}, {24, {10, 0, 0}},
    // The stand side gives model 23 a 1-Wire board in X3 and X4 (X5 has no stand line), so the
    // window offers those two rather than nothing.
    {23, {3, 3, 0}},
};

// The 20 groups the form builds.
const int kFormGroups[3][8] = {{1, 2, 3, 4, 6, 9, 10, 11}, {1, 2, 3, 4, 6, 7, 8, 10}, {1, 5, 8, 10, 0, 0, 0, 0}};

// The readouts of each group kind, in the order of its value fields.
const char* const kValueStems[12][5] = {
    {},
    {"lineEdit_40V", "lineEdit_24V", "lineEdit_frequency", "lineEdit_current", "lineEdit_count"},
    {"lineEdit_9V", "lineEdit_5V", "lineEdit_485"},
    {"lineEdit_Vcc", "lineEdit_1Wire"},
    {"lineEdit_current_1"},
    {"lineEdit_current"},
    {"lineEdit_voltage"},
    {"lineEdit_frequency"},
    {"lineEdit_resist_1"},
    {"lineEdit_FSK"},
    {"lineEdit_232"},
    {"lineEdit_DARROT", "lineEdit_CAN"},
};

// Gives the tail shared by the object names of one group: socket 1 and kind 7 give "_X4_group_7",
// so the stem lineEdit_frequency leads to lineEdit_frequency_X4_group_7.
QString Suffix(int socket, int kind)
{
    return QStringLiteral("_%1_group_%2").arg(QLatin1String(kSocketNames[socket])).arg(kind);
}

} // namespace

// Zeroes the result before the search, so a model without a row reads as three empty sockets. The
// caller must pass room for three entries, as the parameter is only a pointer.
void DialogBGARN::SocketLayout(uint model, int kinds[3])
{
    kinds[0] = kinds[1] = kinds[2] = 0;
    for (const LayoutRow& row : kLayout) {
        if (row.model == model) {
            std::copy(row.kinds, row.kinds + 3, kinds);
            return;
        }
    }
}

DialogBGARN::DialogBGARN(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BGARN"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBGARN)
{
    ui->setupUi(this);
    currentValueEdits = -1;
    InitDialog();
    // Comes after InitDialog because the boxes it shows and their widths decide the size hint.
    resize(sizeHint());
    StartUnit(QStringLiteral("BGARN"));
}

DialogBGARN::~DialogBGARN()
{
    // The thread must end before ui goes: ParseTestValues reads a widget pointer from it for the
    // CAN listing.
    StopThread();
    delete ui;
}

template <class W>
W* DialogBGARN::GroupWidget(const char* stem, int socket, int kind) const
{
    // findChild returns null when no widget has that name or it is not a W, so callers must check.
    // Asking for a base class such as QAbstractSpinBox accepts any kind of spin box.
    return findChild<W*>(QLatin1String(stem) + Suffix(socket, kind));
}

void DialogBGARN::HideAllGroups()
{
    for (int socket = 0; socket < 3; ++socket) {
        for (int kind : kFormGroups[socket]) {
            if (kind == 0)
                continue;
            if (auto* box = GroupWidget<QGroupBox>("groupBox", socket, kind))
                box->hide();
        }
    }
}

void DialogBGARN::InitDialog()
{
    HideAllGroups();
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);

    // The list number given here must match the one SocketParams passes to LoadCode, since the
    // code is found from the entry's index. Filling comes before the connections below, so these
    // changes of index do not call UpdateParametersPS.
    for (QComboBox* combo : {ui->comboBox_load_40V_X3_group_1, ui->comboBox_load_24V_X3_group_1,
                             ui->comboBox_load_40V_X4_group_1, ui->comboBox_load_24V_X4_group_1,
                             ui->comboBox_load_40V_X5_group_1, ui->comboBox_load_24V_X5_group_1})
        FillResistanceCombo(combo, 2);
    FillResistanceCombo(ui->comboBox_load_9V_X3_group_2, 3);
    FillResistanceCombo(ui->comboBox_load_5V_X3_group_2, 4);
    FillResistanceCombo(ui->comboBox_load_9V_X4_group_2, 3);
    FillResistanceCombo(ui->comboBox_load_5V_X4_group_2, 4);
    FillResistanceCombo(ui->comboBox_load_1WIRE_X3_group_3, 5);
    FillResistanceCombo(ui->comboBox_load_1WIRE_X4_group_3, 5);
    // The resistance goes to M1 as one byte: the fields offer only what it carries.
    for (QSpinBox* spin : {ui->spinBox_resist_1_X4_group_8, ui->spinBox_resist_1_X5_group_8})
        spin->setRange(int(kM1Byte.low), int(kM1Byte.high));

    // Every setting of a socket's board goes to the stand at once while the test is on; the
    // pulse counts are not among them, they only go with a burst request.
    for (QComboBox* combo : {ui->comboBox_load_40V_X3_group_1, ui->comboBox_load_24V_X3_group_1,
                             ui->comboBox_load_40V_X4_group_1, ui->comboBox_load_24V_X4_group_1,
                             ui->comboBox_load_40V_X5_group_1, ui->comboBox_load_24V_X5_group_1,
                             ui->comboBox_load_9V_X3_group_2, ui->comboBox_load_5V_X3_group_2,
                             ui->comboBox_load_9V_X4_group_2, ui->comboBox_load_5V_X4_group_2,
                             ui->comboBox_load_1WIRE_X3_group_3, ui->comboBox_load_1WIRE_X4_group_3})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &DialogBGARN::UpdateParametersPS);
    // editingFinished comes on Enter or loss of focus, so half-typed numbers are not sent.
    for (QAbstractSpinBox* spin : std::initializer_list<QAbstractSpinBox*>{
             ui->spinBox_frequency_X3_group_1, ui->spinBox_current_X3_group_1, ui->spinBox_frequency_X4_group_1,
             ui->spinBox_current_X4_group_1, ui->spinBox_frequency_X5_group_1, ui->spinBox_current_X5_group_1,
             ui->spinBox_frequency_X4_group_7, ui->spinBox_amplitude_X4_group_7, ui->spinBox_resist_1_X4_group_8,
             ui->spinBox_resist_1_X5_group_8, ui->spinBox_voltage_X5_group_5, ui->spinBox_current_1_X3_group_4,
             ui->spinBox_current_1_X4_group_4, ui->spinBox_voltage_X3_group_6, ui->spinBox_voltage_X4_group_6})
        connect(spin, &QAbstractSpinBox::editingFinished, this, &DialogBGARN::UpdateParametersPS);
    for (QCheckBox* box : {ui->checkBox_freq_X3_group_1, ui->checkBox_freq_X4_group_1, ui->checkBox_freq_X5_group_1})
        connect(box, &QCheckBox::stateChanged, this, &DialogBGARN::UpdateParametersPS);

    for (int socket = 0; socket < 3; ++socket) {
        socketGroup[socket] = nullptr;
        for (QLineEdit*& edit : socketValueEdits[socket])
            edit = nullptr;
    }
    SocketLayout(devNumber, socketKinds);
    QRadioButton* const socketButtons[3] = {ui->radioButton_X3, ui->radioButton_X4, ui->radioButton_X5};
    for (int socket = 0; socket < 3; ++socket) {
        const int kind = socketKinds[socket];
        if (kind == 0)
            continue;
        socketGroup[socket] = GroupWidget<QGroupBox>("groupBox", socket, kind);
        for (int field = 0; field < 5; ++field) {
            // Rows shorter than five are filled up with null pointers by the language, so the
            // surplus entries give null readouts: kind 4 has one field and four nulls.
            const char* stem = kValueStems[kind][field];
            socketValueEdits[socket][field] = stem != nullptr ? GroupWidget<QLineEdit>(stem, socket, kind) : nullptr;
        }
    }
    for (int socket = 0; socket < 3; ++socket) {
        QGroupBox* box = socketGroup[socket];
        if (box == nullptr)
            continue;
        box->setFixedWidth(qMax(270, box->minimumSizeHint().width()));
        box->setEnabled(false);
        box->setTitle(QLatin1String(kSocketNames[socket]));
        box->show();
        socketButtons[socket]->setEnabled(true);
    }
}

// ---- parameter texts ----

QString DialogBGARN::SocketParams(int socket)
{
    // A socket whose box was not found counts as empty, so it takes the default branch and gives
    // an empty text.
    const int kind = socketGroup[socket] != nullptr ? socketKinds[socket] : 0;
    QStringList fields;
    // A missing widget still yields "0", which keeps the later fields in their places.
    auto text = [this, socket, kind](const char* stem) {
        auto* spin = GroupWidget<QAbstractSpinBox>(stem, socket, kind);
        return spin != nullptr ? spin->text() : QStringLiteral("0");
    };
    auto code = [this, socket, kind](const char* stem, uint list) {
        auto* combo = GroupWidget<QComboBox>(stem, socket, kind);
        return QString::number(combo != nullptr ? LoadCode(list, combo->currentIndex()) : 0);
    };
    switch (kind) {
    case 1: {
        fields << code("comboBox_load_40V", 2) << code("comboBox_load_24V", 2);
        auto* generator = GroupWidget<QCheckBox>("checkBox_freq", socket, kind);
        // The frequency counts only while the generator is ticked: with 100 and 5 in the two spin
        // boxes, the text ends in "100 5" when ticked and "0 5" when not.
        fields << (generator != nullptr && generator->isChecked() ? text("spinBox_frequency") : QStringLiteral("0"));
        fields << text("spinBox_current");
        break;
    }
    case 2: fields << code("comboBox_load_9V", 3) << code("comboBox_load_5V", 4); break;
    case 3: fields << code("comboBox_load_1WIRE", 5); break;
    case 4: fields << text("spinBox_current_1"); break;
    case 5:
    case 6: fields << text("spinBox_voltage"); break;
    // Amplitude goes first here, ahead of the frequency, although the only readout of this kind is
    // the frequency.
    case 7: fields << text("spinBox_amplitude") << text("spinBox_frequency"); break;
    case 8: fields << text("spinBox_resist_1"); break;
    default: break;
    }
    return fields.join(QLatin1Char(' '));
}

QString DialogBGARN::GetX3Params()
{
    return SocketParams(0);
}

QString DialogBGARN::GetX4Params()
{
    const QString fields = SocketParams(1);
    qDebug() << "Parameters X4" << fields;
    return fields;
}

QString DialogBGARN::GetX5Params()
{
    return SocketParams(2);
}

QString DialogBGARN::TestOnParams(uint)
{
    // The socket name leads and a blank closes the text even when there are no settings, so a kind
    // 10 board in X5 gives "X5" and two blanks.
    if (ui->radioButton_X3->isChecked())
        return QStringLiteral("X3 ") + GetX3Params() + QLatin1Char(' ');
    if (ui->radioButton_X4->isChecked())
        return QStringLiteral("X4 ") + GetX4Params() + QLatin1Char(' ');
    if (ui->radioButton_X5->isChecked())
        return QStringLiteral("X5 ") + GetX5Params() + QLatin1Char(' ');
    return QStringLiteral("X0");
}

QString DialogBGARN::TestOffParams(uint)
{
    return QStringLiteral("X0");
}

// ---- socket choice, generator, bursts ----

void DialogBGARN::SocketToggled(int socket, bool checked)
{
    if (socketGroup[socket] != nullptr)
        socketGroup[socket]->setEnabled(checked);
    // Moving from one socket to another toggles two buttons; only the one switched on asks for an
    // update, so a move asks once, with the new choice.
    if (checked)
        UpdateParametersPS();
}

void DialogBGARN::on_radioButton_X3_toggled(bool checked)
{
    SocketToggled(0, checked);
}

void DialogBGARN::on_radioButton_X4_toggled(bool checked)
{
    SocketToggled(1, checked);
}

void DialogBGARN::on_radioButton_X5_toggled(bool checked)
{
    SocketToggled(2, checked);
}

void DialogBGARN::GeneratorSwitched(int socket, int state)
{
    // A running generator and single bursts exclude each other.
    if (auto* button = GroupWidget<QPushButton>("pushButton_send_impulses", socket, 1))
        button->setEnabled(state == 0);
    // Both fields are locked while the generator runs, but SocketParams still reads the frequency
    // from its field, so a new value needs the box unticked first.
    for (const char* stem : {"spinBox_frequency", "spinBox_count"}) {
        if (auto* spin = GroupWidget<QSpinBox>(stem, socket, 1))
            spin->setReadOnly(state != 0);
    }
    for (const char* stem : {"lineEdit_frequency", "lineEdit_count"}) {
        if (auto* edit = GroupWidget<QLineEdit>(stem, socket, 1))
            edit->clear();
    }
}

void DialogBGARN::on_checkBox_freq_X3_group_1_stateChanged(int arg1)
{
    GeneratorSwitched(0, arg1);
}

void DialogBGARN::on_checkBox_freq_X4_group_1_stateChanged(int arg1)
{
    GeneratorSwitched(1, arg1);
}

void DialogBGARN::on_checkBox_freq_X5_group_1_stateChanged(int arg1)
{
    GeneratorSwitched(2, arg1);
}

void DialogBGARN::SendImpulses(int socket)
{
    if (!ui->radio_turn_on_test->isChecked())
        return;
    auto* count = GroupWidget<QLineEdit>("lineEdit_count", socket, 1);
    auto* frequency = GroupWidget<QSpinBox>("spinBox_frequency", socket, 1);
    auto* pulses = GroupWidget<QSpinBox>("spinBox_count", socket, 1);
    if (count == nullptr || frequency == nullptr || pulses == nullptr)
        return;
    // Emptied first, so that the count of an earlier burst is not taken for this one's.
    count->clear();
    // Frequency 50 and 10 pulses go out as "50 10". The request names no socket; its answer lands
    // in the row that ParseTestValues selected last.
    Send(standprotocol::Request(frequency->text() + QLatin1Char(' ') + pulses->text()));
}

void DialogBGARN::on_pushButton_send_impulses_X3_group_1_clicked()
{
    SendImpulses(0);
}

void DialogBGARN::on_pushButton_send_impulses_X4_group_1_clicked()
{
    SendImpulses(1);
}

void DialogBGARN::on_pushButton_send_impulses_X5_group_1_clicked()
{
    SendImpulses(2);
}

// ---- answers ----

void DialogBGARN::ParseTestValues(const QString& values)
{
    bool canListing = false;
    const int end = TakeValueFields(values, INT_MAX, [&](int field, const QString& text) {
        if (field == 0) {
            const int socket = BlockBGARN::SocketNumberOf(text);
            // An unknown socket name ends the parse before any readout changes, and
            // currentValueEdits keeps its earlier value.
            if (socket < 0)
                return false;
            currentValueEdits = socket;
        } else if (field >= 2) {
            // Field 1 is passed over, so readouts start at field 2: on a pulse sensor, field 6
            // becomes entry 4, the count. Entries past the fifth and those without a widget are
            // dropped.
            const int entry = field - 2;
            if (entry < 5 && socketValueEdits[currentValueEdits][entry] != nullptr)
                socketValueEdits[currentValueEdits][entry]->setText(text);
            // The DARROT board's CAN listing follows its two words, line breaks and all.
            if (field == 3 && devNumber == 22) {
                // Stopping at the second word leaves end at the start of the listing, which must
                // not be split into fields.
                canListing = true;
                return false;
            }
        }
        return true;
    });
    if (canListing)
        ui->plainTextEdit_CAN_X3_group_11->setPlainText(values.mid(end));
}

void DialogBGARN::OnRequestAnswer(const QString& answer)
{
    if (currentValueEdits < 0 || currentValueEdits > 2)
        return;
    // Only pulse sensor groups fill entry 4, so the answer is dropped for the other kinds.
    if (QLineEdit* count = socketValueEdits[currentValueEdits][4])
        count->setText(answer);
}
