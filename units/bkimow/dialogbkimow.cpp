/*
 * Runs the window of a unit that reports its keys as text and shows pictures and key names on
 * request. Each poll brings a voltage and a piece of received text; the pieces gather in
 * receiveBuffer until ParseKeyMessage can cut out whole messages and send the key's index back for
 * display. All requests leave through SendRequest, which drops them while the test radio is off.
 * Two flags steer the display: bannerArmed allows one banner per start, and keyEchoActive tells
 * that the display was already cleared for key names.
 */
#include "units/bkimow/dialogbkimow.h"

#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogbkimow.h"

namespace {

// The unit's key message: the marker, then the kind digit, the code digit and three characters that
// are not read.
const QLatin1String kKeyMarker(">BVINTA");
// With the 7 characters of the marker a whole message is 12 characters long.
constexpr int kKeyMessageTail = 5;

// Request groups of the BKIMOW request text.
constexpr int kDisplayRequest = 0;
constexpr int kFirstLevelRequest = 1;
constexpr int kSecondLevelRequest = 2;
constexpr int kKeyNameRequest = 3;

// Display pictures of the display request.
constexpr uint kDisplayClear = 0;
constexpr uint kDisplayCharacters = 1;
constexpr uint kDisplayAllSegments = 2;
constexpr uint kDisplayBanner = 3;

// The load list of this unit and the line rates it can run at.
constexpr uint kLoadListKind = 3;
const char* const kRates[] = {"4800", "9600", "19200"};

// Above this supply current the unit is running and gets its banner.
constexpr double kRunningAmperes = 0.1;

// The limit of 128 keeps out digits of other scripts, which isDigit accepts too. Anything else
// counts as 0, so the result stays within 0 to 9, the range KeyIndex works with.
int Digit(QChar c)
{
    return c.isDigit() && c.unicode() < 128 ? c.unicode() - '0' : 0;
}

} // namespace

DialogBKIMOW::DialogBKIMOW(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BKIMO"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBKIMOW)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BKIMOW"));
}

DialogBKIMOW::~DialogBKIMOW()
{
    StopThread();
    delete ui;
}

// Kind 0 holds the number keys: code 1 gives 7, code 9 gives 15 and code 0 gives 18. Any other
// kind uses the table, where code 3 gives 0 and code 9 is no key. Together they yield each index
// from 0 to 18 once.
int DialogBKIMOW::KeyIndex(int kindDigit, int codeDigit)
{
    if (kindDigit == 0)
        return codeDigit == 0 ? 18 : codeDigit + 6;
    // Code digit of the function keys to their index.
    static const int kFunctionKeys[10] = {3, 1, 2, 0, 4, 16, 17, 5, 6, -1};
    return codeDigit >= 0 && codeDigit <= 9 ? kFunctionKeys[codeDigit] : -1;
}

void DialogBKIMOW::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    const QString title = QStringLiteral("BKIMO DORVIK-М1(RS485 +24В)");
    setWindowTitle(QStringLiteral("Окно проверки ") + title);
    ui->groupBox_block->setTitle(title);
    ui->TestOnOffGroup->setEnabled(false);
    for (int level = 1; level <= 9; ++level)
        ui->comboBox->addItem(QString::number(level));
    // Selects level 9, the last item. Filling and selecting fire on_comboBox_currentIndexChanged,
    // but SendRequest lets nothing out while the test radio is off.
    ui->comboBox->setCurrentIndex(ui->comboBox->count() - 1);
    for (const char* rate : kRates)
        ui->comboBox_speed->addItem(QString::fromLatin1(rate));
    ui->comboBox_speed->setCurrentIndex(0);
    // The unit runs on 24 V only.
    SetUnitVoltages(QStringLiteral("BKIMOW"), 24);
    FillResistanceCombo(ui->comboBox_load, kLoadListKind);
    receiveBuffer.clear();
    bannerArmed = true;
    keyEchoActive = false;
}

// Group 0 gives "0 ". Group 1 adds the load code and the line rate: code 5 at 9600 gives "1 5 9600
// ". Other groups carry just their number.
QString DialogBKIMOW::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        // Each switch-on lets the banner come again.
        bannerArmed = true;
    } else if (group == 1) {
        text += QString::number(LoadCode(kLoadListKind, ui->comboBox_load->currentIndex())) + QLatin1Char(' ')
              + ui->comboBox_speed->currentText() + QLatin1Char(' ');
    }
    return text;
}

void DialogBKIMOW::OnRequestAnswer(const QString&)
{
    // The answers only repeat the request group.
}

void DialogBKIMOW::ParseTestValues(const QString& values)
{
    TakeValueFields(values, 2, [this](int index, const QString& field) {
        if (index == 0)
            ui->lineEdit_voltage->setText(field);
        else
            receiveBuffer += field;
        return true;
    });
    // What the unit sends between two polls is kept until a whole key message is in; without any
    // marker only a tail that may begin one is worth keeping.
    while (ParseKeyMessage()) {
    }
    // Six characters are kept, one less than the marker, so a marker cut between two polls
    // survives: "abc>BVINT" shrinks to ">BVINT", and the next piece can complete it. A buffer that
    // holds a marker is not cut, since its message may still be arriving.
    if (!receiveBuffer.contains(kKeyMarker) && receiveBuffer.size() > kKeyMarker.size())
        receiveBuffer = receiveBuffer.right(kKeyMarker.size() - 1);

    const double amperes = ui->lineEdit_current->text().toDouble();
    // The banner goes out once when the current rises above the limit. Later polls find it
    // disarmed until the current falls to the limit or below, or the test is switched off. Text
    // that is no number reads as 0 and so arms it again.
    if (ui->radio_turn_on_test->isChecked() && amperes > kRunningAmperes) {
        if (bannerArmed) {
            SendRequest(kDisplayRequest, kDisplayBanner);
            bannerArmed = false;
        }
    } else {
        bannerArmed = true;
    }
}

// In "x>BVINTA05abc" the marker starts at 1 and the tail at 8; kind 0 and code 5 give key 11, and
// all 13 characters are removed. Anything before the marker is dropped with the message.
bool DialogBKIMOW::ParseKeyMessage()
{
    const int start = receiveBuffer.indexOf(kKeyMarker);
    if (start < 0 || receiveBuffer.size() - start - kKeyMarker.size() < kKeyMessageTail)
        return false;
    const int tail = start + kKeyMarker.size();
    const int kind = Digit(receiveBuffer.at(tail));
    const int code = Digit(receiveBuffer.at(tail + 1));
    // Removed before the key is looked up, so a message without a valid key is used up as well and
    // the caller's loop always moves on.
    receiveBuffer.remove(0, tail + kKeyMessageTail);

    const int key = KeyIndex(kind, code);
    // The result is still true: a message was taken, and another may follow it in the buffer.
    if (key < 0)
        return true;
    // Only the first key after a picture clears the display; the keys after it go out without a
    // new clear request.
    if (!keyEchoActive) {
        keyEchoActive = true;
        SendRequest(kDisplayRequest, kDisplayClear);
    }
    SendRequest(kKeyNameRequest, uint(key));
    return true;
}

void DialogBKIMOW::SendRequest(int group, uint value)
{
    if (!ui->radio_turn_on_test->isChecked())
        return;
    Send(standprotocol::Request(QString::number(group) + QLatin1Char(' ') + QString::number(value)));
}

void DialogBKIMOW::SendLevelRequest(uint8_t level)
{
    SendRequest(kSecondLevelRequest, level);
}

// Unticking a box sends nothing; the level sent before stays in force on this side.
void DialogBKIMOW::LevelClicked(bool checked, uint8_t level)
{
    if (checked)
        SendLevelRequest(level);
}

void DialogBKIMOW::on_show_abc_clicked()
{
    // Checked here as well as in SendRequest, so that keyEchoActive keeps its value when no
    // picture is sent.
    if (!ui->radio_turn_on_test->isChecked())
        return;
    // A picture is about to cover the display, so the next key has to clear it first.
    keyEchoActive = false;
    SendRequest(kDisplayRequest, kDisplayCharacters);
}

void DialogBKIMOW::on_show_light_clicked()
{
    if (!ui->radio_turn_on_test->isChecked())
        return;
    keyEchoActive = false;
    SendRequest(kDisplayRequest, kDisplayAllSegments);
}

void DialogBKIMOW::on_show_empty_clicked()
{
    // The echo flag is left alone: an empty display needs no clearing before the next key name.
    SendRequest(kDisplayRequest, kDisplayClear);
}

void DialogBKIMOW::on_radio_turn_on_test_clicked()
{
    ui->TestOnOffGroup->setEnabled(true);
}

void DialogBKIMOW::on_radio_turn_off_test_clicked()
{
    ui->TestOnOffGroup->setEnabled(false);
}

void DialogBKIMOW::on_comboBox_currentIndexChanged(const QString& text)
{
    SendRequest(kFirstLevelRequest, text.toUInt());
}

// The value sent is the box's place in the row, 1 to 10, not the number in its name: checkBox_15
// sends "2 1" and checkBox_120 sends "2 10".
void DialogBKIMOW::on_checkBox_15_clicked(bool checked) { LevelClicked(checked, 1); }
void DialogBKIMOW::on_checkBox_25_clicked(bool checked) { LevelClicked(checked, 2); }
void DialogBKIMOW::on_checkBox_40_clicked(bool checked) { LevelClicked(checked, 3); }
void DialogBKIMOW::on_checkBox_50_clicked(bool checked) { LevelClicked(checked, 4); }
void DialogBKIMOW::on_checkBox_60_clicked(bool checked) { LevelClicked(checked, 5); }
void DialogBKIMOW::on_checkBox_70_clicked(bool checked) { LevelClicked(checked, 6); }
void DialogBKIMOW::on_checkBox_80_clicked(bool checked) { LevelClicked(checked, 7); }
void DialogBKIMOW::on_checkBox_100_clicked(bool checked) { LevelClicked(checked, 8); }
void DialogBKIMOW::on_checkBox_110_clicked(bool checked) { LevelClicked(checked, 9); }
void DialogBKIMOW::on_checkBox_120_clicked(bool checked) { LevelClicked(checked, 10); }

void DialogBKIMOW::on_comboBox_speed_currentIndexChanged(const QString&)
{
    // The rate is part of the group 1 text built by TestOnParams, so a new choice needs the
    // parameters renewed; the same holds for the load below.
    UpdateParametersContact();
}

void DialogBKIMOW::on_comboBox_load_currentIndexChanged(int)
{
    UpdateParametersContact();
}
