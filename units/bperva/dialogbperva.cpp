#include "units/bperva/dialogbperva.h"

#include "framework/supplyblock.h"
#include "framework/valuesfields.h"
#include "units/common/contactgrid.h"

#include "ui_dialogbperva.h"

#include <QCheckBox>

namespace {

constexpr int kInputs = 16;
constexpr int kGridLines = 18;

// Key buttons ("К1" to "К8") a model does not have.
struct HiddenKeys {
    uint model;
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
    : StandartInfoDialog(QStringLiteral("BPERVA"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBPERVA)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BPERVA"));
}

DialogBPERVA::~DialogBPERVA()
{
    StopThread();
    delete ui;
}

void DialogBPERVA::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    SupplyBlock* supply = ui->supplyBlock;
    BindStandardControls(supply->Voltage(), supply->TurnOn(), ui->radio_turn_on_test, supply->Current(),
                         supply->Power(), ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);
    for (QSpinBox* spin : {ui->spinBox_voltage_test, ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBPERVA::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBPERVA::UpdateParametersPS);
    connect(ui->radio_turn_on_UVS, &QRadioButton::toggled, this, &DialogBPERVA::UpdateParametersContact);

    relayButton = ui->pushButton_rele_1;
    keyButtons = {ui->pushButton_key_1, ui->pushButton_key_2, ui->pushButton_key_3, ui->pushButton_key_4,
                  ui->pushButton_key_5, ui->pushButton_key_6, ui->pushButton_key_7, ui->pushButton_key_8};
    connect(relayButton, &QAbstractButton::clicked, this, &DialogBPERVA::UpdateParametersContact);
    for (QAbstractButton* key : keyButtons)
        connect(key, &QAbstractButton::clicked, this, &DialogBPERVA::UpdateParametersContact);

    contactBoxes = contactgrid::Switches(this, kGridLines);
    for (QCheckBox* box : contactBoxes)
        connect(box, &QCheckBox::stateChanged, this, &DialogBPERVA::UpdateParametersContact);
    logicEdits = contactgrid::LogicEdits(this, kGridLines);
    voltageEdits = contactgrid::VoltageEdits(this, kGridLines);

    for (const HiddenKeys& row : kHiddenKeys) {
        if (row.model != devNumber)
            continue;
        for (int key : row.keys)
            keyButtons[key - 1]->hide();
    }
}

void DialogBPERVA::on_CloseButton_clicked()
{
    close();
}

QString DialogBPERVA::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        text += ui->spinBox_voltage_test->text() + QLatin1Char(' ')
              + QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())) + QLatin1Char(' ')
              + ui->spinBox_voltage_logic_1->text() + QLatin1Char(' ') + ui->spinBox_voltage_logic_0->text();
    } else if (group == 1) {
        uint keys = relayButton->isChecked() ? 1u : 0u;
        for (int k = 0; k < keyButtons.size(); ++k) {
            if (keyButtons[k]->isChecked())
                keys |= 1u << (k + 1);
        }
        text += (ui->radio_turn_on_UVS->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 "))
              + QString::number(contactgrid::Mask(contactBoxes, 2 * kInputs)) + QLatin1Char(' ')
              + (ui->checkBox_minus_w_18->isChecked() ? QStringLiteral("1 ") : QStringLiteral("0 "))
              + QString::number(keys);
    }
    return text;
}

QString DialogBPERVA::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0)
        return text + QStringLiteral("0 26 25 15");
    if (group == 1)
        return text + QStringLiteral("0 0 0 0");
    return text;
}

void DialogBPERVA::ParseTestValues(const QString& values)
{
    TakeValueFields(values, 3 + kGridLines, [this](int field, const QString& text) {
        if (field == 0) {
            ui->lineEdit_current_test->setText(text);
        } else if (field == 1) {
            ui->lineEdit_voltage_bhumra_adc->setText(text);
        } else if (field == 2) {
            const quint32 word = contactgrid::LogicWord(text);
            for (int b = 0; b < kInputs; ++b)
                contactgrid::ShowBit(logicEdits[b], word, b);
        } else if (voltageEdits[field - 3] != nullptr) {
            voltageEdits[field - 3]->setText(text);
        }
        return true;
    });
}
