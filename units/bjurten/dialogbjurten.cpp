#include "units/bjurten/dialogbjurten.h"

#include "framework/supplyblock.h"
#include "framework/valuesfields.h"
#include "units/common/contactgrid.h"

#include "ui_dialogbjurten.h"

#include <QCheckBox>

namespace {

constexpr int kInputs = 16;

} // namespace

DialogBJURTEN::DialogBJURTEN(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BJURTEN"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBJURTEN)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BJURTEN"));
}

DialogBJURTEN::~DialogBJURTEN()
{
    StopThread();
    delete ui;
}

void DialogBJURTEN::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    SupplyBlock* supply = ui->supplyBlock;
    BindStandardControls(supply->Voltage(), supply->TurnOn(), ui->radio_turn_on_test, supply->Current(),
                         supply->Power(), ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);
    for (QSpinBox* spin : {ui->spinBox_voltage_test, ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBJURTEN::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBJURTEN::UpdateParametersPS);

    // Inputs 1-16 "+" and "-", then the common "-" of contact 17.
    contactSwitches = contactgrid::Switches(this, kInputs);
    contactSwitches << ui->checkBox_minus_w_17;
    for (QCheckBox* box : contactSwitches)
        connect(box, &QCheckBox::stateChanged, this, &DialogBJURTEN::UpdateParametersContact);
    inputVoltageEdits = contactgrid::VoltageEdits(this, kInputs);
    inputLogicEdits = contactgrid::LogicEdits(this, kInputs);
}

QString DialogBJURTEN::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        text += ui->spinBox_voltage_test->text() + QLatin1Char(' ')
              + QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())) + QLatin1Char(' ')
              + ui->spinBox_voltage_logic_1->text() + QLatin1Char(' ') + ui->spinBox_voltage_logic_0->text();
    } else if (group == 1) {
        text += QString::number(contactgrid::Mask(contactSwitches, 2 * kInputs)) + QLatin1Char(' ')
              + (ui->checkBox_minus_w_17->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return text;
}

QString DialogBJURTEN::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0)
        return text + QStringLiteral("0 26 25 15");
    if (group == 1)
        return text + QStringLiteral("0 0");
    return text;
}

void DialogBJURTEN::ParseTestValues(const QString& values)
{
    TakeValueFields(values, 3 + kInputs, [this](int field, const QString& text) {
        if (field == 0) {
            ui->lineEdit_current_test->setText(text);
        } else if (field == 1) {
            ui->lineEdit_voltage_bhumra_adc->setText(text);
        } else if (field == 2) {
            const quint32 word = contactgrid::LogicWord(text);
            for (int k = 0; k < kInputs; ++k)
                contactgrid::ShowBit(inputLogicEdits[k], word, k);
        } else if (inputVoltageEdits[field - 3] != nullptr) {
            inputVoltageEdits[field - 3]->setText(text);
        }
        return true;
    });
}
