#include "units/bglimd/dialogbglimd.h"

#include "units/common/glimwindow.h"

#include "ui_dialogbglimd.h"

#include <QDebug>

using namespace glimwindow;

namespace {

// The load list entry forced while the AS inputs are tested ("800 Om") and its source level.
constexpr int kAsLoadEntry = 4;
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

DialogBGLIMD::DialogBGLIMD(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : StandartInfoDialog(QStringLiteral("GLIM"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBGLIMD)
{
    ui->setupUi(this);
    InitDialog();
    StartUnit(QStringLiteral("BGLIMD"));
}

DialogBGLIMD::~DialogBGLIMD()
{
    StopThread();
    delete ui;
}

void DialogBGLIMD::InitDialog()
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
    Fill(keyButtons, this, QStringLiteral("pushButton_du%1"));
    Fill(keyCurrentEdits, this, QStringLiteral("lineEdit_du%1"));
    Fill(keyShortLabels, this, QStringLiteral("label_short_du%1"));

    connect(ui->spinBox_voltage_test, &QSpinBox::editingFinished, this, &DialogBGLIMD::UpdateParametersPS);
    connect(ui->comboBox_load_test, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBGLIMD::UpdateParametersPS);
    connect(ui->spinBox_voltage_logic_1, &QSpinBox::editingFinished, this, &DialogBGLIMD::UpdateParametersPS);
    connect(ui->spinBox_voltage_logic_0, &QSpinBox::editingFinished, this, &DialogBGLIMD::UpdateParametersPS);
    for (QCheckBox* box : asSelectBoxes)
        connect(box, &QCheckBox::stateChanged, this, &DialogBGLIMD::UpdateParametersContact);
    for (QCheckBox* box : ps0SelectBoxes)
        connect(box, &QCheckBox::stateChanged, this, &DialogBGLIMD::UpdateParametersContact);

    ui->groupBox_1w->setEnabled(true);
    ui->groupBox_ps0->setEnabled(false);
    ui->groupBox_du1->setEnabled(false);
    ui->groupBox_as->setEnabled(false);
}

uint DialogBGLIMD::TestGroup() const
{
    if (ui->radioButton_ps0->isChecked())
        return 1;
    if (ui->radioButton_as->isChecked())
        return 2;
    return ui->radioButton_du1->isChecked() ? 3 : 0;
}

QString DialogBGLIMD::WireSelectionText() const
{
    return QStringLiteral("0 ");
}

QString DialogBGLIMD::Ps0SelectionText() const
{
    return QStringLiteral("1 ") + QString::number(CheckedMask(ps0SelectBoxes, kPs0Inputs));
}

QString DialogBGLIMD::AsSelectionText() const
{
    return QStringLiteral("2 ") + QString::number(CheckedMask(asSelectBoxes, kAsInputs)) + QLatin1Char(' ');
}

QString DialogBGLIMD::KeySelectionText() const
{
    return QStringLiteral("3 ") + QString::number(CheckedMask(keyButtons, kKeys)) + QLatin1Char(' ');
}

QString DialogBGLIMD::TestOnParams(uint set)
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
        case 1: tail = Ps0SelectionText(); break;
        case 2: tail = AsSelectionText(); break;
        case 3: tail = KeySelectionText(); break;
        default: tail = WireSelectionText(); break;
        }
        return QStringLiteral("1 ") + tail + QLatin1Char(' ');
    }
    return QString::number(set) + QLatin1Char(' ');
}

QString DialogBGLIMD::TestOffParams(uint set)
{
    if (set == 0)
        return QStringLiteral("0 ") + QStringLiteral("0 10 24 5 2");
    if (set == 1)
        return QStringLiteral("1 ") + QStringLiteral("0");
    return QString::number(set) + QLatin1Char(' ');
}

void DialogBGLIMD::ParseTestValues(const QString& values)
{
    qDebug() << values;
    ShowValues(values, {ui->lineEdit_current_test, ui->lineEdit_voltage_bhumra_adc, wireVoltageEdits, wireValueEdits,
                        kWireLines, asCurrentEdits, keyButtons, keyCurrentEdits, keyShortLabels, kKeys, {
        {ValuesView::Wire},
        {ValuesView::Inputs, ps0VoltageEdits, ps0LogicEdits, kPs0Inputs},
        {ValuesView::As},
        {ValuesView::Keys},
                        }});
}

void DialogBGLIMD::UpdateBoth()
{
    UpdateParametersPS();
    UpdateParametersContact();
}

void DialogBGLIMD::on_radioButton_1w_toggled(bool checked)
{
    if (WireToggled(checked, ui->groupBox_1w, wireVoltageEdits, wireValueEdits, kWireLines))
        UpdateBoth();
}

void DialogBGLIMD::on_radioButton_ps0_toggled(bool checked)
{
    if (InputsToggled(checked, ui->groupBox_ps0, ps0SelectBoxes, ps0VoltageEdits, ps0LogicEdits, kPs0Inputs))
        UpdateBoth();
}

void DialogBGLIMD::on_radioButton_as_toggled(bool checked)
{
    if (AsToggled(checked, ui->groupBox_as, ui->groupBox_test_voltage, ui->groupBox_logic_level, asSelectBoxes,
                  asCurrentEdits))
        UpdateBoth();
}

void DialogBGLIMD::on_radioButton_du1_toggled(bool checked)
{
    if (KeysToggled(checked, ui->groupBox_du1, keyButtons, keyCurrentEdits, keyShortLabels, kKeys))
        UpdateBoth();
}

void DialogBGLIMD::SelectKey(int index)
{
    glimwindow::SelectKey(keyButtons, keyCurrentEdits, keyShortLabels, kKeys, index);
    UpdateParametersContact();
}
