#include "units/bglimb/dialogbglimb.h"

#include "units/common/glimwindow.h"

#include "ui_dialogbglimb.h"

#include <QDebug>

using namespace glimwindow;

namespace {

// The load list entry forced while the AS inputs are tested ("1000 Om") and its source level.
constexpr int kAsLoadEntry = 2;
constexpr char kAsLevel[] = "10";
// The load entry selected at start ("100 Om").
constexpr int kStartLoadEntry = 13;

template <class T, int N>
void Fill(T* (&array)[N], QWidget* window, const QString& pattern)
{
    for (int i = 0; i < N; ++i)
        array[i] = window->findChild<T*>(pattern.arg(i + 1));
}

} // namespace

DialogBGLIMB::DialogBGLIMB(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("GLIM"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBGLIMB)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BGLIMB"));
}

DialogBGLIMB::~DialogBGLIMB()
{
    StopThread();
    delete ui;
}

void DialogBGLIMB::InitDialog()
{
    SetupWindow(ui->groupBox_block);
    BindStandardControls(ui->spinBox_voltage, ui->radio_turn_on, ui->radio_turn_on_test, ui->lineEdit_current,
                         ui->lineEdit_power, ui->LedIndicator, ui->ErrLabel);
    FillResistanceCombo(ui->comboBox_load_test, 1);
    ui->comboBox_load_test->setCurrentIndex(kStartLoadEntry);

    Fill(wireVoltageEdits, this, QStringLiteral("lineEdit_voltage_1w_%1"));
    Fill(wireValueEdits, this, QStringLiteral("lineEdit_1w_%1"));
    asSelectBoxes[0] = ui->checkBox_as1_plus;
    asSelectBoxes[1] = ui->checkBox_as2_plus;
    asCurrentEdits[0] = ui->lineEdit_voltage_as_1;
    asCurrentEdits[1] = ui->lineEdit_voltage_as_2;
    Fill(ps0SelectBoxes, this, QStringLiteral("checkBox_ps0_%1"));
    Fill(ps0VoltageEdits, this, QStringLiteral("lineEdit_voltage_ps0_%1"));
    Fill(ps0LogicEdits, this, QStringLiteral("lineEdit_logic_ps0_%1"));
    Fill(ps1SelectBoxes, this, QStringLiteral("checkBox_ps1_%1"));
    Fill(ps1VoltageEdits, this, QStringLiteral("lineEdit_voltage_ps1_%1"));
    Fill(ps1LogicEdits, this, QStringLiteral("lineEdit_logic_ps1_%1"));
    Fill(keyButtons, this, QStringLiteral("pushButton_du%1"));
    Fill(keyCurrentEdits, this, QStringLiteral("lineEdit_du%1"));
    Fill(keyShortLabels, this, QStringLiteral("label_short_du%1"));

    connect(ui->spinBox_voltage_test, &QSpinBox::editingFinished, this, &DialogBGLIMB::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBGLIMB::UpdateParametersPS);
    connect(ui->spinBox_voltage_logic_1, &QSpinBox::editingFinished, this, &DialogBGLIMB::UpdateParametersPS);
    connect(ui->spinBox_voltage_logic_0, &QSpinBox::editingFinished, this, &DialogBGLIMB::UpdateParametersPS);
    for (QCheckBox* box : asSelectBoxes)
        connect(box, &QCheckBox::stateChanged, this, &DialogBGLIMB::UpdateParametersContact);
    for (QCheckBox* box : ps0SelectBoxes)
        connect(box, &QCheckBox::stateChanged, this, &DialogBGLIMB::UpdateParametersContact);
    for (QCheckBox* box : ps1SelectBoxes)
        connect(box, &QCheckBox::stateChanged, this, &DialogBGLIMB::UpdateParametersContact);

    ui->groupBox_1w->setEnabled(true);
    ui->groupBox_ps0->setEnabled(false);
    ui->groupBox_ps1->setEnabled(false);
    ui->groupBox_du1->setEnabled(false);
    ui->groupBox_as->setEnabled(false);
}

uint DialogBGLIMB::TestGroup() const
{
    if (ui->tabWidget->currentIndex() == 1)
        return ui->radioButton_du1->isChecked() ? 4 : 3;
    if (ui->radioButton_ps0->isChecked())
        return 1;
    return ui->radioButton_as->isChecked() ? 2 : 0;
}

QString DialogBGLIMB::WireSelectionText() const
{
    return QStringLiteral("0 ");
}

QString DialogBGLIMB::Ps0SelectionText() const
{
    return QStringLiteral("1 ") + QString::number(CheckedMask(ps0SelectBoxes, kPs0Inputs));
}

QString DialogBGLIMB::AsSelectionText() const
{
    return QStringLiteral("2 ") + QString::number(CheckedMask(asSelectBoxes, kAsInputs))
           + QLatin1Char(' ');
}

QString DialogBGLIMB::Ps1SelectionText() const
{
    return QStringLiteral("3 ") + QString::number(CheckedMask(ps1SelectBoxes, kPs1Inputs))
           + QLatin1Char(' ');
}

QString DialogBGLIMB::KeySelectionText() const
{
    return QStringLiteral("4 ") + QString::number(CheckedMask(keyButtons, kKeys))
           + QLatin1Char(' ');
}

QString DialogBGLIMB::TestOnParams(uint set)
{
    const uint group = TestGroup();
    if (set == 0) {
        QString level = ui->spinBox_voltage_test->text();
        int load = LoadCode(1, ui->comboBox_load_test->currentIndex());
        if (group == 2) {
            level = QLatin1String(kAsLevel);
            load = LoadCode(1, kAsLoadEntry);
        }
        return SupplySetText(group, level, load, ui->spinBox_voltage_logic_1->text(), ui->spinBox_voltage_logic_0->text());
    }
    if (set == 1) {
        QString tail;
        switch (group) {
        case 0: tail = WireSelectionText(); break;
        case 1: tail = Ps0SelectionText(); break;
        case 2: tail = AsSelectionText(); break;
        case 3: tail = Ps1SelectionText(); break;
        default: tail = KeySelectionText(); break;
        }
        return QStringLiteral("1 ") + tail + QLatin1Char(' ');
    }
    return QString::number(set) + QLatin1Char(' ');
}

QString DialogBGLIMB::TestOffParams(uint set)
{
    if (set == 0)
        return QStringLiteral("0 0 26 25 15");
    if (set == 1)
        return QStringLiteral("1 0");
    return QString::number(set) + QLatin1Char(' ');
}

void DialogBGLIMB::ParseTestValues(const QString& values)
{
    qDebug() << values;
    ShowValues(values, {ui->lineEdit_current_test, ui->lineEdit_voltage_bhumra_adc, wireVoltageEdits, wireValueEdits,
                        kWireLines, asCurrentEdits, keyButtons, keyCurrentEdits, keyShortLabels, kKeys, {
        {ValuesView::Wire},
        {ValuesView::Inputs, ps0VoltageEdits, ps0LogicEdits, kPs0Inputs},
        {ValuesView::As},
        {ValuesView::Inputs, ps1VoltageEdits, ps1LogicEdits, kPs1Inputs},
        {ValuesView::Keys},
                        }});
}

void DialogBGLIMB::UpdateBoth()
{
    UpdateParametersPS();
    UpdateParametersContact();
}

void DialogBGLIMB::on_tabWidget_currentChanged(int index)
{
    if (index == 0) {
        ui->groupBox_1w->setEnabled(ui->radioButton_1w->isChecked());
        ui->groupBox_as->setEnabled(ui->radioButton_as->isChecked());
        ui->groupBox_ps0->setEnabled(ui->radioButton_ps0->isChecked());
        ui->groupBox_logic_level->setEnabled(!ui->radioButton_as->isChecked());
        ui->groupBox_test_voltage->setEnabled(!ui->radioButton_as->isChecked());
    } else if (index == 1) {
        ui->groupBox_ps1->setEnabled(ui->radioButton_ps1->isChecked());
        ui->groupBox_du1->setEnabled(ui->radioButton_du1->isChecked());
        ui->groupBox_logic_level->setEnabled(true);
        ui->groupBox_test_voltage->setEnabled(true);
    }
    UpdateBoth();
}

void DialogBGLIMB::on_radioButton_1w_toggled(bool checked)
{
    if (WireToggled(checked, ui->groupBox_1w, wireVoltageEdits, wireValueEdits, kWireLines))
        UpdateBoth();
}

void DialogBGLIMB::on_radioButton_ps0_toggled(bool checked)
{
    if (InputsToggled(checked, ui->groupBox_ps0, ps0SelectBoxes, ps0VoltageEdits, ps0LogicEdits, kPs0Inputs))
        UpdateBoth();
}

void DialogBGLIMB::on_radioButton_ps1_toggled(bool checked)
{
    if (InputsToggled(checked, ui->groupBox_ps1, ps1SelectBoxes, ps1VoltageEdits, ps1LogicEdits, kPs1Inputs))
        UpdateBoth();
}

void DialogBGLIMB::on_radioButton_as_toggled(bool checked)
{
    if (AsToggled(checked, ui->groupBox_as, ui->groupBox_test_voltage, ui->groupBox_logic_level, asSelectBoxes,
                  asCurrentEdits))
        UpdateBoth();
}

void DialogBGLIMB::on_radioButton_du1_toggled(bool checked)
{
    if (KeysToggled(checked, ui->groupBox_du1, keyButtons, keyCurrentEdits, keyShortLabels, kKeys))
        UpdateBoth();
}

void DialogBGLIMB::SelectKey(int index)
{
    glimwindow::SelectKey(keyButtons, keyCurrentEdits, keyShortLabels, kKeys, index);
    UpdateParametersContact();
}
