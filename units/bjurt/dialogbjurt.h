#pragma once
// The manual test window of BJURT units: the BJURTEN window for up to 14 inputs, without the common
// "-" switch, whose logic and voltage readouts sit on the inputs that the unit's model has.

#include "units/common/logicinputwindow.h"

namespace Ui {
class DialogBJURT;
}

class DialogBJURT : public LogicInputWindow
{
    Q_OBJECT

public:
    DialogBJURT(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBJURT() override;

protected:
    QString ContactParams() const override;
    QString ContactParamsOff() const override;

private:
    void ShowModelSwitches();

    Ui::DialogBJURT* ui;
};
