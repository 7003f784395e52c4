#pragma once
// The manual test window of BJURTEN units: test supply and load, the two logic thresholds, the
// stand's "+" and "-" switch of each of the 16 inputs and the common "-" of contact 17, and the
// current, measured voltage, logic state and voltage of every input.

#include "framework/standartinfodialog.h"

#include <QVector>

class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogBJURTEN;
}

class DialogBJURTEN : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBJURTEN(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBJURTEN() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBJURTEN* ui;
    QVector<QCheckBox*> contactSwitches;
    QVector<QLineEdit*> inputVoltageEdits;
    QVector<QLineEdit*> inputLogicEdits;
};
