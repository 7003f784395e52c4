#pragma once
// The manual test window of BMOVR units: the CAN channel under test, with the cabling prompt for it,
// and the stand's verdict on the message through the unit.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBMOVR;
}

class DialogBMOVR : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBMOVR(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBMOVR() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private slots:
    void on_radioButton_can1_toggled(bool checked);

private:
    void InitDialog();

    Ui::DialogBMOVR* ui;
    void ShowSocketPrompt();
};
