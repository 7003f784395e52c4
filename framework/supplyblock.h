#pragma once
// The supply block that every unit form carries, as one form piece: the voltage buttons, spin box and
// dial, and the supply switch with its current and power readouts. A unit form places it as a
// promoted widget and sets its variations (limit button, dial, read-only readouts) as properties;
// the base window finds its widgets by their object names, as in every other form.

#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QSpinBox;

namespace Ui {
class SupplyBlock;
}

class SupplyBlock : public QWidget
{
    Q_OBJECT
    // False: the form has no "Uпорог" button at all (the base's limit slot finds no partner).
    Q_PROPERTY(bool limitButtonShown READ limitButtonShown WRITE setLimitButtonShown)
    Q_PROPERTY(bool limitButtonEnabled READ limitButtonEnabled WRITE setLimitButtonEnabled)
    Q_PROPERTY(bool dialEnabled READ dialEnabled WRITE setDialEnabled)
    Q_PROPERTY(bool readOnlyReadouts READ readOnlyReadouts WRITE setReadOnlyReadouts)

public:
    explicit SupplyBlock(QWidget* parent = nullptr);
    ~SupplyBlock() override;

    QSpinBox* Voltage() const;
    QAbstractButton* TurnOn() const;
    QLineEdit* Current() const;
    QLineEdit* Power() const;

    bool limitButtonShown() const;
    void setLimitButtonShown(bool shown);
    bool limitButtonEnabled() const;
    void setLimitButtonEnabled(bool enabled);
    bool dialEnabled() const;
    void setDialEnabled(bool enabled);
    bool readOnlyReadouts() const;
    void setReadOnlyReadouts(bool readOnly);

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::SupplyBlock* ui;
};
