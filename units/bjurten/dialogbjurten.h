#pragma once
// The manual test window of BJURTEN units: test supply and load, the two logic thresholds, the
// stand's "+" and "-" switch of each of the 16 inputs and the common "-" of contact 17, and the
// current, measured voltage, logic state and voltage of every input.

#include "units/common/logicinputwindow.h"

namespace Ui {
class DialogBJURTEN;
}

class DialogBJURTEN : public LogicInputWindow
{
    Q_OBJECT

public:
    DialogBJURTEN(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBJURTEN() override;

protected:
    QString ContactParams() const override;
    QString ContactParamsOff() const override;

private:
    Ui::DialogBJURTEN* ui;
};
