#pragma once
// The manual test window of BNIRT units: three lamps for the unit's CAN status message, its carrier
// state and its health.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBNIRT;
}

class DialogBNIRT : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBNIRT(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBNIRT() override;

protected:
    void ParseTestValues(const QString& values) override;

private:
    void InitDialog();

    Ui::DialogBNIRT* ui;
};
