#pragma once
// The manual test window of BLUSK units: the CAN interrogation switch and one LED per CAN line
// (CAN2, and CAN1 but on model 1).

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBLUSK;
}

class DialogBLUSK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBLUSK(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBLUSK() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBLUSK* ui;
};
