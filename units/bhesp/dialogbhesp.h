#pragma once
// The manual test window of BHESP units: a test supply with a load, the frequency and duty ratio of
// the unit's pulse output, UVS and the relay, and what the stand measures of that output.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBHESP;
}

class DialogBHESP : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBHESP(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBHESP() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBHESP* ui;
};
