#include "units/bjurt/dialogbjurt.h"

#include "framework/supplyblock.h"
#include "framework/valuesfields.h"
#include "units/common/contactgrid.h"

#include "ui_dialogbjurt.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int kInputs = 14;

// Where a model's logic bits show: bits first to first + count - 1 on inputs from firstInput on.
struct BitRun {
    int firstBit;
    int count;
    int firstInput;
};
struct ModelReadouts {
    uint model; // 0: any other
    BitRun runs[2];
    // The input of values field 3; later fields follow on.
    int firstVoltageInput;
};
const ModelReadouts kReadouts[] = {
    {7, {{0, 8, 1}, {0, 0, 0}}, 1},
    {2, {{0, 6, 2}, {7, 6, 9}}, 2},
    {3, {{0, 7, 2}, {8, 5, 10}}, 2},
    {0, {{0, 13, 2}, {0, 0, 0}}, 2},
};

const ModelReadouts& ReadoutsOf(uint model)
{
    for (const ModelReadouts& row : kReadouts) {
        if (row.model == model)
            return row;
    }
    return kReadouts[sizeof kReadouts / sizeof kReadouts[0] - 1];
}

} // namespace

DialogBJURT::DialogBJURT(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("BJURT"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBJURT)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BJURT"));
}

DialogBJURT::~DialogBJURT()
{
    StopThread();
    delete ui;
}

void DialogBJURT::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    SupplyBlock* supply = ui->supplyBlock;
    BindStandardControls(supply->Voltage(), supply->TurnOn(), ui->radio_turn_on_test, supply->Current(),
                         supply->Power(), ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);
    for (QSpinBox* spin : {ui->spinBox_voltage_test, ui->spinBox_voltage_logic_1, ui->spinBox_voltage_logic_0})
        connect(spin, &QSpinBox::editingFinished, this, &DialogBJURT::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBJURT::UpdateParametersPS);

    contactSwitches = contactgrid::Switches(this, kInputs);
    for (QCheckBox* box : contactSwitches)
        connect(box, &QCheckBox::stateChanged, this, &DialogBJURT::UpdateParametersContact);
    inputVoltageEdits = contactgrid::VoltageEdits(this, kInputs);
    inputLogicEdits = contactgrid::LogicEdits(this, kInputs);

    // The common "-" and the first input of each group differ between the models.
    switch (devNumber) {
    case 2:
        ui->checkBox_w8_plus->setEnabled(false);
        ui->checkBox_w8_minus->setEnabled(true);
        break;
    case 3:
        ui->checkBox_w9_plus->setEnabled(false);
        ui->checkBox_w9_minus->setEnabled(true);
        break;
    case 7:
        ui->checkBox_w1_plus->setEnabled(true);
        ui->checkBox_w1_minus->setEnabled(false);
        ui->checkBox_w9_plus->setEnabled(false);
        ui->checkBox_w9_minus->setEnabled(false);
        ui->checkBox_w10_plus->setEnabled(false);
        ui->checkBox_w10_minus->setEnabled(true);
        for (int line = 11; line <= kInputs; ++line) {
            for (QWidget* widget : {static_cast<QWidget*>(contactSwitches[2 * (line - 1)]),
                                    static_cast<QWidget*>(contactSwitches[2 * (line - 1) + 1]),
                                    static_cast<QWidget*>(inputVoltageEdits[line - 1]),
                                    static_cast<QWidget*>(inputLogicEdits[line - 1]),
                                    static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("label_w%1").arg(line)))}) {
                if (widget != nullptr)
                    widget->hide();
            }
        }
        break;
    default:
        break;
    }
}

QString DialogBJURT::TestOnParams(uint group)
{
    QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0) {
        text += ui->spinBox_voltage_test->text() + QLatin1Char(' ')
              + QString::number(LoadCode(1, ui->comboBox_load_test->currentIndex())) + QLatin1Char(' ')
              + ui->spinBox_voltage_logic_1->text() + QLatin1Char(' ') + ui->spinBox_voltage_logic_0->text();
    } else if (group == 1) {
        text += QString::number(contactgrid::Mask(contactSwitches, 2 * kInputs));
    }
    return text;
}

QString DialogBJURT::TestOffParams(uint group)
{
    const QString text = QString::number(group) + QLatin1Char(' ');
    if (group == 0)
        return text + QStringLiteral("0 26 25 15");
    if (group == 1)
        return text + QStringLiteral("0");
    return text;
}

void DialogBJURT::ParseTestValues(const QString& values)
{
    const ModelReadouts& readouts = ReadoutsOf(devNumber);
    // Field 3 on: the voltages from the model's first input on, as far as W14.
    const int maxFields = 3 + kInputs - readouts.firstVoltageInput + 1;
    TakeValueFields(values, maxFields, [this, &readouts](int field, const QString& text) {
        if (field == 0) {
            ui->lineEdit_current_test->setText(text);
        } else if (field == 1) {
            ui->lineEdit_voltage_bhumra_adc->setText(text);
        } else if (field == 2) {
            const quint32 word = contactgrid::LogicWord(text);
            for (const BitRun& run : readouts.runs) {
                for (int i = 0; i < run.count; ++i)
                    contactgrid::ShowBit(inputLogicEdits[run.firstInput - 1 + i], word, run.firstBit + i);
            }
        } else {
            const int input = readouts.firstVoltageInput + field - 3;
            if (input >= 1 && input <= kInputs && inputVoltageEdits[input - 1] != nullptr)
                inputVoltageEdits[input - 1]->setText(text);
        }
        return true;
    });
}
