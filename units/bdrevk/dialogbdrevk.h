#pragma once
// The manual test window of BDREVK units: the supply, a load (or none) on the unit's output, and
// the output voltage the stand measures.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBDREVK;
}

class DialogBDREVK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBDREVK(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBDREVK() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();

    Ui::DialogBDREVK* ui;
};
