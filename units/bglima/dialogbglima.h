#pragma once
// The manual test window of BGLIMA units: the unit fed with up to 180 V, a load on its 48 V output,
// and the two output voltages it gives.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBGLIMA;
}

class DialogBGLIMA : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBGLIMA(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBGLIMA() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private slots:
    // A finished edit of the supply voltage does nothing beyond the base's own value slot.
    void on_spinBox_voltage_editingFinished();

private:
    void InitDialog();

    Ui::DialogBGLIMA* ui;
};
