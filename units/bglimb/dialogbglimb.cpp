/*
 * Adapts the shared twin window to a unit with five test groups on two pages. A constant row hands
 * the base the sizes and value views, TestGroup tells which group the page and its radio buttons
 * select, and the page slot enables the matching boxes before refreshing.
 */
#include "units/bglimb/dialogbglimb.h"

#include "ui_dialogbglimb.h"

namespace {

using glimwindow::ValuesView;

// The PS1 inputs are group 3, on the second page.
constexpr uint kPs1Group = 3;

// The views stand in the order of the group numbers from TestGroup: 0 wires, 2 AS, 3 PS1, 4 keys.
const GlimTwinWindow::Row kRow{
    DialogBGLIMB::kWireLines,
    DialogBGLIMB::kKeys,
    // The load list entry forced while the AS inputs are tested ("1000 Om").
    2,
    "0 26 25 15",
    {
        {ValuesView::Wire},
        {ValuesView::Inputs, "ps0", DialogBGLIMB::kPs0Inputs},
        {ValuesView::As},
        {ValuesView::Inputs, "ps1", DialogBGLIMB::kPs1Inputs, true},
        {ValuesView::Keys},
    },
};

} // namespace

DialogBGLIMB::DialogBGLIMB(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : GlimTwinWindow(QStringLiteral("GLIM"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBGLIMB)
{
    ui->setupUi(this);
    InitTwin(FormOf(ui), kRow);
    StartUnit(QStringLiteral("BGLIMB"));
}

DialogBGLIMB::~DialogBGLIMB()
{
    StopThread();
    delete ui;
}

uint DialogBGLIMB::TestGroup() const
{
    // Only the second page's buttons count here, so a button left checked on the first page does
    // not matter.
    if (ui->tabWidget->currentIndex() == 1)
        return ui->radioButton_du1->isChecked() ? 4 : kPs1Group;
    if (ui->radioButton_ps0->isChecked())
        return kPs0Group;
    return ui->radioButton_as->isChecked() ? 2 : 0;
}

void DialogBGLIMB::on_tabWidget_currentChanged(int index)
{
    if (index == 0) {
        ui->groupBox_1w->setEnabled(ui->radioButton_1w->isChecked());
        ui->groupBox_as->setEnabled(ui->radioButton_as->isChecked());
        ui->groupBox_ps0->setEnabled(ui->radioButton_ps0->isChecked());
        // Both boxes are locked for the AS group; the second page has no such group and unlocks
        // them.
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

void DialogBGLIMB::on_radioButton_ps1_toggled(bool checked)
{
    InputsGroupToggled(checked, kPs1Group);
}
