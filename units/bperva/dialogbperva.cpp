/*
 * Collects the contact switches, keys and relay of the BPERVA window into one parameter text for
 * the stand. The constructor wires these controls to UpdateParametersContact, hides the keys the
 * model lacks and starts the unit last. ContactParams then builds the text from the current state
 * of the controls, and ContactParamsOff gives its all-zero counterpart. Reading the logic inputs
 * is left to the LogicInputWindow base.
 */
#include "units/bperva/dialogbperva.h"

#include "ui_dialogbperva.h"

#include <QCheckBox>

namespace {

constexpr int kInputs = 16;
// The grid's lines: the inputs, then W17 and W18, whose voltages the values text carries too.
constexpr int kGridLines = 18;

// Key buttons ("К1" to "К8") a model does not have.
struct HiddenKeys {
    // Compared with the device number; a model without a row keeps all eight keys visible.
    uint model;
    // Key numbers count from 1, while keyButtons is indexed from 0.
    std::initializer_list<int> keys;
};
const HiddenKeys kHiddenKeys[] = {
    {3, {3, 8}},
    {5, {7, 8}},
    {6, {1, 2, 4, 5, 6, 7, 8}},
    {7, {4, 5, 6, 7, 8}},
};

} // namespace

DialogBPERVA::DialogBPERVA(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : LogicInputWindow(QStringLiteral("BPERVA"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBPERVA)
{
    ui->setupUi(this);
    InitLogicInputs(FormOf(ui), kGridLines);
    logicRuns = {{0, kInputs, 1}};
    connect(ui->radio_turn_on_UVS, &QRadioButton::toggled, this, &DialogBPERVA::UpdateParametersContact);

    relayButton = ui->pushButton_rele_1;
    // The order here fixes the bit of each key in ContactParams, so buttons must not be
    // rearranged.
    keyButtons = {ui->pushButton_key_1, ui->pushButton_key_2, ui->pushButton_key_3, ui->pushButton_key_4,
                  ui->pushButton_key_5, ui->pushButton_key_6, ui->pushButton_key_7, ui->pushButton_key_8};
    connect(relayButton, &QAbstractButton::clicked, this, &DialogBPERVA::UpdateParametersContact);
    for (QAbstractButton* key : keyButtons)
        connect(key, &QAbstractButton::clicked, this, &DialogBPERVA::UpdateParametersContact);

    for (const HiddenKeys& row : kHiddenKeys) {
        if (row.model != devNumber)
            continue;
        // Hidden keys stay in keyButtons, so the bits of the remaining keys do not move.
        for (int key : row.keys)
            keyButtons[key - 1]->hide();
    }
    // Comes last because ContactParams needs relayButton and keyButtons to be filled.
    StartUnit(QStringLiteral("BPERVA"));
}

DialogBPERVA::~DialogBPERVA()
{
    StopThread();
    delete ui;
}

// Connected by name through setupUi, so renaming the button or this slot would drop the connection
// without a build error.
void DialogBPERVA::on_CloseButton_clicked()
{
    close();
}

QString DialogBPERVA::ContactParams() const
{
    // Bit 0 is the relay and bits 1 to 8 are keys 1 to 8. The relay with keys 1 and 3 gives 1 + 2
    // + 8 = 11; everything pressed gives 511.
    uint keys = relayButton->isChecked() ? 1u : 0u;
    for (int k = 0; k < keyButtons.size(); ++k) {
        if (keyButtons[k]->isChecked())
            keys |= 1u << (k + 1);
    }
    // Four fields separated by single spaces: UVS, the switch mask of the 16 contacts, the minus
    // switch of W18, and the key bits.
    return (ui->radio_turn_on_UVS->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 ")) + SwitchMask(kInputs)
         + QLatin1Char(' ') + (ui->checkBox_minus_w_18->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 "))
         + QString::number(keys);
}

QString DialogBPERVA::ContactParamsOff() const
{
    // Keeps the same four fields as ContactParams, each at zero.
    return QStringLiteral("0 0 0 0");
}
