/*
 * Extends the shared logic input window with the common "-" switch of a BJURTEN unit, sent as a
 * second field after the input mask.
 */
#include "units/bjurten/dialogbjurten.h"

#include "ui_dialogbjurten.h"

#include <QCheckBox>

namespace {

constexpr int kInputs = 16;

} // namespace

DialogBJURTEN::DialogBJURTEN(uint devNumber, uint serial, uint nodeId, QWidget* parent)
    : LogicInputWindow(QStringLiteral("BJURTEN"), devNumber, serial, nodeId, parent)
    , ui(new Ui::DialogBJURTEN)
{
    ui->setupUi(this);
    InitLogicInputs(FormOf(ui), kInputs);
    // After inputs 1-16 "+" and "-", the common "-" of contact 17.
    contactSwitches << ui->checkBox_minus_w_17;
    // Connected by hand, as the switch joins the list only after InitLogicInputs has run.
    connect(ui->checkBox_minus_w_17, &QCheckBox::stateChanged, this, &DialogBJURTEN::UpdateParametersContact);
    StartUnit(QStringLiteral("BJURTEN"));
}

DialogBJURTEN::~DialogBJURTEN()
{
    StopThread();
    delete ui;
}

QString DialogBJURTEN::ContactParams() const
{
    // Two bits for each of 16 inputs already fill 32 bits, so the common "-" needs its own field.
    return SwitchMask(kInputs) + QLatin1Char(' ') + (ui->checkBox_minus_w_17->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
}

QString DialogBJURTEN::ContactParamsOff() const
{
    return QStringLiteral("0 0");
}
