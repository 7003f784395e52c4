/*
 * Puts a generated form inside a widget of its own and lets a window adjust it through a few
 * setters. The accessors hand out the form's own widgets, which belong to this widget, so callers
 * must not delete them. The limit button may be missing, so the code that touches it checks the
 * pointer first.
 */
#include "framework/supplyblock.h"

#include "ui_supplyblock.h"

#include <QEvent>

SupplyBlock::SupplyBlock(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::SupplyBlock)
{
    ui->setupUi(this);
}

SupplyBlock::~SupplyBlock()
{
    delete ui;
}

QSpinBox* SupplyBlock::Voltage() const
{
    return ui->spinBox_voltage;
}

QAbstractButton* SupplyBlock::TurnOn() const
{
    return ui->radio_turn_on;
}

QLineEdit* SupplyBlock::Current() const
{
    return ui->lineEdit_current;
}

QLineEdit* SupplyBlock::Power() const
{
    return ui->lineEdit_power;
}

bool SupplyBlock::limitButtonShown() const
{
    return ui->button_limit != nullptr;
}

void SupplyBlock::setLimitButtonShown(bool shown)
{
    // Set before the form connects its slots by name: a removed button connects to nothing.
    if (!shown && ui->button_limit != nullptr) {
        delete ui->button_limit;
        // Without the null, the other limit methods would use the deleted button. Removal is
        // one-way: a later true does not bring it back.
        ui->button_limit = nullptr;
    }
}

bool SupplyBlock::limitButtonEnabled() const
{
    return ui->button_limit != nullptr && ui->button_limit->isEnabled();
}

void SupplyBlock::setLimitButtonEnabled(bool enabled)
{
    if (ui->button_limit != nullptr)
        ui->button_limit->setEnabled(enabled);
}

bool SupplyBlock::dialEnabled() const
{
    return ui->dial_voltage->isEnabled();
}

void SupplyBlock::setDialEnabled(bool enabled)
{
    ui->dial_voltage->setEnabled(enabled);
}

bool SupplyBlock::readOnlyReadouts() const
{
    // One readout answers for both, since the setter gives them the same state.
    return ui->lineEdit_current->isReadOnly();
}

void SupplyBlock::setReadOnlyReadouts(bool readOnly)
{
    ui->lineEdit_current->setReadOnly(readOnly);
    ui->lineEdit_power->setReadOnly(readOnly);
}

void SupplyBlock::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->groupBox->setTitle(tr("Supply voltage"));
    }
    QWidget::changeEvent(event);
}
