/*
 * Turns clicks on the form into numbered request texts and spreads the unit's values and answers
 * over the form's fields. Clicks go through SendRequest, which drops them while the test radio is
 * off. Key buttons take their code from kKeys, and the same table turns the code in the answer
 * back into a symbol. The form has to be set up before InitDialog binds its widgets, and StartUnit
 * comes last.
 */
#include "units/bkimo/dialogbkimo.h"

#include "framework/valuesfields.h"
#include "operations/standprotocol.h"

#include "ui_dialogbkimo.h"

namespace {

// Make codes of scan code set 3 of the keys on the form, and the symbol each shows.
struct Key {
    uint code;
    const char* symbol;
};
// The button slots pick rows by position, so the order of the first 19 rows must stay: moving one
// changes the code its button sends. "П" stands in two rows, 77 and 240, so a symbol does not lead
// back to one code.
const Key kKeys[] = {
    {77, "П"},  {43, "F"},  {99, "^"},  {58, "M"},  {97, "<"},  {96, "v"},  {106, ">"},
    {105, "1"}, {114, "2"}, {122, "3"}, {107, "4"}, {115, "5"}, {116, "6"}, {108, "7"},
    {117, "8"}, {125, "9"}, {126, "*"}, {112, "0"}, {113, "#"},
    // The release code, which no button sends.
    {240, "П"},
};

// Request kinds of the BKIMO request text.
constexpr int kSoundRequest = 0;
constexpr int kDisplayRequest = 1;
constexpr int kKeyRequest = 2;

// Display fills of the display request.
constexpr int kDisplayClear = 0;
constexpr int kDisplayCharacters = 1;
constexpr int kDisplayAllSegments = 2;

} // namespace

DialogBKIMO::DialogBKIMO(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BKIMO"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBKIMO)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BKIMO"));
}

DialogBKIMO::~DialogBKIMO()
{
    // The thread ends while the form still exists, because the answer handlers write into its
    // widgets.
    StopThread();
    delete ui;
}

// Searches the table row by row: 105 gives "1", while 1 is no code and gives the empty text.
QString DialogBKIMO::KeySymbol(uint code)
{
    for (const Key& key : kKeys) {
        if (key.code == code)
            return QString::fromUtf8(key.symbol);
    }
    return QString();
}

void DialogBKIMO::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    // The load and the mode are both fields of the one parameter text.
    connect(ui->checkBox_load, &QCheckBox::stateChanged, this, &DialogBKIMO::UpdateParametersPS);
    // The same signal also reaches on_radio_kb_turn_on_toggled, which setupUi connects by its
    // name; that slot switches the groups, this connection renews the parameters.
    connect(ui->radio_kb_turn_on, &QRadioButton::toggled, this, &DialogBKIMO::UpdateParametersPS);
    ui->TestOnOffGroup->setEnabled(false);
}

// The load flag comes first, then the keyboard flag: load on with the keyboard off gives "1 0".
// The group plays no part.
QString DialogBKIMO::TestOnParams(uint)
{
    return QString::number(ui->checkBox_load->isChecked() ? 1 : 0) + QLatin1Char(' ')
         + QString::number(ui->radio_kb_turn_on->isChecked() ? 1 : 0);
}

void DialogBKIMO::ParseTestValues(const QString& values)
{
    TakeValueFields(values, 1, [this](int, const QString& field) {
        ui->lineEdit_voltage_kb->setText(field);
        return true;
    });
}

// For "2 OK 105 " field 0 matches the key request kind, "OK" goes to the info label and 105 is
// shown as "1". For another kind the callback returns false at field 0.
void DialogBKIMO::OnRequestAnswer(const QString& answer)
{
    // Only the answer to a key press carries a result: "2 OK 105 ".
    TakeValueFields(answer, 3, [this](int index, const QString& field) {
        switch (index) {
        case 0:
            return field == QString::number(kKeyRequest);
        case 1:
            ui->label_kb_info->setText(field);
            return true;
        default:
            // A code that is not in the table clears the label, so no symbol of an earlier key
            // stays.
            ui->label_kb_char->setText(KeySymbol(standprotocol::Number(field)));
            return true;
        }
    });
}

void DialogBKIMO::SendRequest(const QString& requestText)
{
    if (!ui->radio_turn_on_test->isChecked())
        return;
    Send(standprotocol::Request(requestText));
}

void DialogBKIMO::SendKeyPress(uint code)
{
    SendRequest(QString::number(kKeyRequest) + QLatin1Char(' ') + QString::number(code));
}

void DialogBKIMO::on_radio_kb_turn_on_toggled(bool checked)
{
    // The keyboard and sound groups exclude each other: after a toggle exactly one of the two is
    // enabled.
    ui->groupBox_kb->setEnabled(checked);
    ui->groupBox_voice->setEnabled(!checked);
}

// Message 5 at volume 10 is sent as "0 5 10". The text of a spin box includes its prefix and
// suffix, so both boxes must have none.
void DialogBKIMO::on_play_message_clicked()
{
    SendRequest(QString::number(kSoundRequest) + QLatin1Char(' ') + ui->spinBox_number_message->text()
                + QLatin1Char(' ') + ui->spinBox_volume->text());
}

// The index is the row in kKeys: digits 1 to 9 are rows 7 to 15, and 0 is row 17, between "*" and
// "#".
void DialogBKIMO::on_kb_P_clicked() { SendKeyPress(kKeys[0].code); }
void DialogBKIMO::on_kb_F_clicked() { SendKeyPress(kKeys[1].code); }
void DialogBKIMO::on_kb_up_clicked() { SendKeyPress(kKeys[2].code); }
void DialogBKIMO::on_kb_M_clicked() { SendKeyPress(kKeys[3].code); }
void DialogBKIMO::on_kb_left_clicked() { SendKeyPress(kKeys[4].code); }
void DialogBKIMO::on_kb_down_clicked() { SendKeyPress(kKeys[5].code); }
void DialogBKIMO::on_kb_right_clicked() { SendKeyPress(kKeys[6].code); }
void DialogBKIMO::on_kb_1_clicked() { SendKeyPress(kKeys[7].code); }
void DialogBKIMO::on_kb_2_clicked() { SendKeyPress(kKeys[8].code); }
void DialogBKIMO::on_kb_3_clicked() { SendKeyPress(kKeys[9].code); }
void DialogBKIMO::on_kb_4_clicked() { SendKeyPress(kKeys[10].code); }
void DialogBKIMO::on_kb_5_clicked() { SendKeyPress(kKeys[11].code); }
void DialogBKIMO::on_kb_6_clicked() { SendKeyPress(kKeys[12].code); }
void DialogBKIMO::on_kb_7_clicked() { SendKeyPress(kKeys[13].code); }
void DialogBKIMO::on_kb_8_clicked() { SendKeyPress(kKeys[14].code); }
void DialogBKIMO::on_kb_9_clicked() { SendKeyPress(kKeys[15].code); }
void DialogBKIMO::on_kb_star_clicked() { SendKeyPress(kKeys[16].code); }
void DialogBKIMO::on_kb_0_clicked() { SendKeyPress(kKeys[17].code); }
void DialogBKIMO::on_kb_grid_clicked() { SendKeyPress(kKeys[18].code); }

void DialogBKIMO::on_show_abc_clicked()
{
    SendRequest(QString::number(kDisplayRequest) + QLatin1Char(' ') + QString::number(kDisplayCharacters));
}

void DialogBKIMO::on_show_light_clicked()
{
    SendRequest(QString::number(kDisplayRequest) + QLatin1Char(' ') + QString::number(kDisplayAllSegments));
}

void DialogBKIMO::on_show_empty_clicked()
{
    SendRequest(QString::number(kDisplayRequest) + QLatin1Char(' ') + QString::number(kDisplayClear));
}

// The clicked signal comes from the user's action and not from setChecked, so code that switches
// the radio must set the group's state itself.
void DialogBKIMO::on_radio_turn_on_test_clicked()
{
    ui->TestOnOffGroup->setEnabled(true);
}

void DialogBKIMO::on_radio_turn_off_test_clicked()
{
    ui->TestOnOffGroup->setEnabled(false);
}
