#pragma once
// The manual test window of BMERK units and of the BZELMA model: the unit on its low-voltage supply,
// and whether it answers on CAN with its serial number from the node the technician gives.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBMERK;
}

class DialogBMERK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBMERK(uint devNumber, uint serial, uint nodeId, const QString& deviceName, QWidget* parent = nullptr);
    ~DialogBMERK() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBMERK* ui;
};
