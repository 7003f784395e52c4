/*
 * Shows the supply, the interface tests and the eight-line display of a BKORD unit, and sends it
 * key codes. A values text with the supply on updates the status fields and triggers one request
 * per interface; OnRequestAnswer sorts the answers by their leading kind into the text boxes or
 * the display. Display text also arrives through timer answers, and both paths end in ShowDisplay.
 * Switching the supply or the test resets the views, so results of an earlier run are not taken
 * for new ones.
 */
#include "units/bkord/dialogbkord.h"
#include "units/bkord/bkordmodels.h"

#include "framework/supplyblock.h"
#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogbkord.h"

#include <QDebug>
#include <QFontInfo>
#include <QSpinBox>

namespace {

constexpr int kDisplayLines = 8;
constexpr int kLineLength = 20;
// 8 lines of 20 characters make 160, the least ShowDisplay accepts.
constexpr int kDisplaySize = kDisplayLines * kLineLength;

// QFontInfo describes the font the system really matched, which may differ from the one asked for.
bool CheckFixedPitch(const QFont& font)
{
    const QFontInfo info(font);
    qDebug() << info.family() << (info.fixedPitch() ? "true" : "false");
    return info.fixedPitch();
}

// Tries the family name first, then two style hints, then another family, and stops at the first
// fixed-pitch match. The last font is returned whatever its check says; that check only writes to
// the log. Without a fixed pitch the columns of the display lines would not line up.
QFont MakeMonospaceFont()
{
    QFont font(QStringLiteral("monospace"));
    if (CheckFixedPitch(font))
        return font;
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    if (CheckFixedPitch(font))
        return font;
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    if (CheckFixedPitch(font))
        return font;
    font.setFamily(QStringLiteral("courier"));
    CheckFixedPitch(font);
    return font;
}

// A request or timer answer: its kind (the number before the first blank, 0 when it is none) and the
// rest after that blank (the whole text when it has no blank).
struct KindAndRest {
    uint kind;
    QString rest;
};
// "1 ab cd" gives kind 1 and "ab cd"; "2" gives kind 2 and the rest "2"; "abc x" gives kind 0 and
// "x". Kind 0 is also the CAN kind, so a caller cannot tell an unreadable kind from it.
KindAndRest Split(const QString& answer)
{
    const int blank = answer.indexOf(QLatin1Char(' '));
    const QString kind = blank < 0 ? answer : answer.left(blank);
    bool ok = false;
    const uint number = kind.toUInt(&ok, 10);
    return {ok ? number : 0u, blank < 0 ? answer : answer.mid(blank + 1)};
}

} // namespace

DialogBKORD::DialogBKORD(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BKORD"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBKORD)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BKORD"));
}

DialogBKORD::~DialogBKORD()
{
    // The thread must end before the form goes, because the answer handlers write into its
    // widgets.
    StopThread();
    delete ui;
}

void DialogBKORD::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    SupplyBlock* supply = ui->supplyBlock;
    BindStandardControls(supply->Voltage(), supply->TurnOn(), ui->radio_turn_on_test, supply->Current(),
                         supply->Power(), ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);
    // Connected after the list is filled, so that filling it does not renew the parameters.
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBKORD::UpdateParametersPS);
    // Fires on switching on and on switching off, so the views start empty either way.
    connect(supply->TurnOn(), &QAbstractButton::toggled, this, &DialogBKORD::ResetInterfaceViews);

    // Supply voltages (the box's range is the model's supply range) and hidden widgets by model number.
    const bkord::Model* row = &bkord::ModelOf(devNumber);
    // Model 51 gets "BKORD51" with 110 V as normal and 145 V as highest voltage.
    SetUnitVoltages(QStringLiteral("BKORD") + QString::number(devNumber), row->normalVoltage, row->maxVoltage);
    if (row->powerOnly) {
        // The list type is spelled out because the widgets are of different classes, from which no
        // common type could be deduced.
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 ui->label_can_test, ui->lineEdit_can_test, ui->label_rs232_test, ui->lineEdit_rs232_test,
                 ui->label_rs485_test, ui->lineEdit_rs485_test, ui->groupBox_CAN_RS232_Info, ui->groupBox_bkimo,
                 ui->groupBox_kb})
            widget->hide();
    } else if (devNumber == 1) {
        ui->label_rs485_test->hide();
        ui->lineEdit_rs485_test->hide();
    } else if (devNumber == 11) {
        ui->label_rs485_test->setText(QStringLiteral("RS232"));
    }

    // The order is top to bottom; ShowDisplay fills the lines by index.
    displayLines = {ui->label_bkimo_1, ui->label_bkimo_2, ui->label_bkimo_3, ui->label_bkimo_4,
                    ui->label_bkimo_5, ui->label_bkimo_6, ui->label_bkimo_7, ui->label_bkimo_8};
    QPalette palette;
    // All three groups get the same colours, so the display looks the same when the window loses
    // focus or is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::green);
    }
    QFont font = MakeMonospaceFont();
    font.setWeight(QFont::Bold);
    font.setPointSize(12);
    for (QLabel* line : displayLines) {
        line->setText(QString(kLineLength, QLatin1Char(' ')));
        line->setFont(font);
        // A label inside a window does not paint its own background without this, and the black
        // would not show.
        line->setAutoFillBackground(true);
        line->setPalette(palette);
    }
    Send(standprotocol::Timer());
}

// Clears old results first, then builds group, voltage and load code: group 0 at 110 V with load
// code 9 gives "0 110 9".
QString DialogBKORD::TestOnParams(uint group)
{
    ResetInterfaceStatus();
    return QString::number(group) + QLatin1Char(' ') + TextSupplyVolts() + QLatin1Char(' ')
         + QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex()));
}

QString DialogBKORD::TestOffParams(uint group)
{
    ResetInterfaceStatus();
    // The fourth field is not read by the stand side.
    return QString::number(group) + QLatin1Char(' ') + TextSupplyVolts() + QStringLiteral(" 26 200 ");
}

void DialogBKORD::ResetInterfaceStatus()
{
    ui->lineEdit_voltage_bhumra_adc->setText(QStringLiteral("0"));
    for (QLineEdit* edit : {ui->lineEdit_can_test, ui->lineEdit_rs232_test, ui->lineEdit_rs485_test})
        edit->setText(QStringLiteral("FALSE"));
    ui->textBrowserCAN->clear();
    ui->textBrowser232->clear();
}

void DialogBKORD::ParseTestValues(const QString& values)
{
    // Values that arrive after the supply was switched off must not refill the views that
    // ResetInterfaceViews emptied.
    if (!SupplySwitchedOn())
        return;
    QLineEdit* const statusEdits[3] = {ui->lineEdit_can_test, ui->lineEdit_rs232_test, ui->lineEdit_rs485_test};
    TakeValueFields(values, 5, [this, &statusEdits](int field, const QString& text) {
        if (field == 0) {
            ui->lineEdit_voltage_bhumra_adc->setText(text);
            return true;
        }
        // Field 1 belongs to the first status box, hence the shift by one. Field 4 has no box and
        // just asks for the display.
        if (field <= 3)
            statusEdits[field - 1]->setText(text);
        // Each interface field brings its traffic in a request of its own.
        Send(standprotocol::Request(QString::number(field - 1)));
        return true;
    });
}

void DialogBKORD::OnRequestAnswer(const QString& answer)
{
    const KindAndRest split = Split(answer);
    switch (split.kind) {
    case 0: ui->textBrowserCAN->setText(split.rest); break;
    case 1: ui->textBrowser232->setText(split.rest); break;
    case 2: ui->textBrowser485->setText(split.rest); break;
    case 3: ShowDisplay(split.rest); break;
    default: break;
    }
}

void DialogBKORD::OnTimerAnswer(const QString& answer)
{
    const int blank = answer.indexOf(QLatin1Char(' '));
    bool ok = false;
    const uint kind = (blank < 0 ? answer : answer.left(blank)).toUInt(&ok, 10);
    // Other kinds are ignored. A bare "3" passes, but its rest is too short for ShowDisplay and
    // changes nothing.
    if (ok && kind == 3)
        ShowDisplay(Split(answer).rest);
}

void DialogBKORD::ShowDisplay(const QString& text)
{
    // A short text is dropped whole, so the lines keep their last full picture and never show a
    // mix of old and new.
    if (text.size() < kDisplaySize)
        return;
    // The third line, index 2, takes characters 40 to 59; anything beyond 160 is not shown.
    for (int i = 0; i < kDisplayLines; ++i)
        displayLines[i]->setText(text.mid(i * kLineLength, kLineLength));
}

void DialogBKORD::SendKey(uint code)
{
    if (!ui->radio_turn_on_test->isChecked())
        return;
    // The key goes first and the display is asked for after it, so the answer can show what the
    // key changed: key "1" sends "4 105", then "3".
    Send(standprotocol::Request(QStringLiteral("4 ") + QString::number(code)));
    Send(standprotocol::Request(QStringLiteral("3")));
}

void DialogBKORD::ResetInterfaceViews()
{
    for (QLineEdit* edit : {ui->lineEdit_can_test, ui->lineEdit_rs232_test, ui->lineEdit_rs485_test})
        edit->setText(QStringLiteral("FALSE"));
    ui->textBrowserCAN->clear();
    ui->textBrowser485->clear();
    ui->textBrowser232->clear();
    // Twenty blanks rather than an empty text keep each line at its full width.
    for (QLabel* line : displayLines)
        line->setText(QString(kLineLength, QLatin1Char(' ')));
}

// The make codes of scan code set 3 of a PS/2 keyboard, which the display unit takes.
void DialogBKORD::on_kb_P_clicked() { SendKey(77); }
void DialogBKORD::on_kb_F_clicked() { SendKey(43); }
void DialogBKORD::on_kb_M_clicked() { SendKey(58); }
void DialogBKORD::on_kb_up_clicked() { SendKey(99); }
void DialogBKORD::on_kb_down_clicked() { SendKey(96); }
void DialogBKORD::on_kb_left_clicked() { SendKey(97); }
void DialogBKORD::on_kb_right_clicked() { SendKey(106); }
// The codes of the digits follow no numeric order (1 is 105, 2 is 114, 3 is 122), so each is
// written out and cannot be computed from the digit.
void DialogBKORD::on_kb_1_clicked() { SendKey(105); }
void DialogBKORD::on_kb_2_clicked() { SendKey(114); }
void DialogBKORD::on_kb_3_clicked() { SendKey(122); }
void DialogBKORD::on_kb_4_clicked() { SendKey(107); }
void DialogBKORD::on_kb_5_clicked() { SendKey(115); }
void DialogBKORD::on_kb_6_clicked() { SendKey(116); }
void DialogBKORD::on_kb_7_clicked() { SendKey(108); }
void DialogBKORD::on_kb_8_clicked() { SendKey(117); }
void DialogBKORD::on_kb_9_clicked() { SendKey(125); }
void DialogBKORD::on_kb_0_clicked() { SendKey(112); }
void DialogBKORD::on_kb_star_clicked() { SendKey(126); }
void DialogBKORD::on_kb_grid_clicked() { SendKey(113); }
