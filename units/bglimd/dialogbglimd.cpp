/*
 * Describes a BGLIMD unit to the common twin window and picks its test group. The constructor
 * creates the form, hands it with kRow to InitTwin and only then starts the unit. The views in
 * kRow follow the group numbers of TestGroup, As at 2 and Keys at 3.
 */
#include "units/bglimd/dialogbglimd.h"

#include "ui_dialogbglimd.h"

namespace {

using glimwindow::ValuesView;

const GlimTwinWindow::Row kRow{
    DialogBGLIMD::kWireLines,
    DialogBGLIMD::kKeys,
    // The load list entry forced while the AS inputs are tested ("800 Om").
    4,
    "0 10 24 5 2",
    {
        {ValuesView::Wire},
        {ValuesView::Inputs, "ps0", DialogBGLIMD::kPs0Inputs},
        {ValuesView::As},
        {ValuesView::Keys},
    },
};

} // namespace

DialogBGLIMD::DialogBGLIMD(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : GlimTwinWindow(QStringLiteral("GLIM"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBGLIMD)
{
    ui->setupUi(this);
    InitTwin(FormOf(ui), kRow);
    StartUnit(QStringLiteral("BGLIMD"));
}

DialogBGLIMD::~DialogBGLIMD()
{
    StopThread();
    delete ui;
}

uint DialogBGLIMD::TestGroup() const
{
    if (ui->radioButton_ps0->isChecked())
        return kPs0Group;
    if (ui->radioButton_as->isChecked())
        return 2;
    // With none of the other three buttons checked the group is 0, the wire lines.
    return ui->radioButton_du1->isChecked() ? 3 : 0;
}
