#pragma once
// The manual test window of BWOLK units: what the unit reports of its GPS receiver (clock, fix,
// position, speed) and of its GPRS modem. The window sets no stimuli.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBWOLK;
}

class DialogBWOLK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBWOLK(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBWOLK() override;

protected:
    void ParseTestValues(const QString& values) override;

private:
    void InitDialog();

    Ui::DialogBWOLK* ui;
};
