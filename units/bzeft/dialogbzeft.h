#pragma once
// The manual test window of BZEFT units: the unit in one of its three interface modes (the RONKU fuel
// sensor input, the FENRIK interface, the OLVANE interface) and the values it reports in it.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBZEFT;
}

class DialogBZEFT : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBZEFT(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBZEFT() override;

    // How long the unit is left in its fuel sensor mode before the window closes.
    static constexpr uint32_t kCloseSettleMs = 5000;
    // How long (real time) a close waits at most for the stand worker to poll the unit in that mode:
    // a worker that polls nothing in that time is stuck, and the stop's own bounded wait deals with it.
    static constexpr unsigned long kCloseWaitLimitMs = 10000;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    void RestoreBeforeSwitchOff() override;

private slots:
    void on_radio_ronku_clicked();
    void on_radio_fenrik_clicked();
    void on_radio_olvane_clicked();

private:
    void InitDialog();
    void ClearValues();
    // The mode radio clicked: values cleared, only its group enabled, the mode sent while testing.
    void ModeClicked(QWidget* groupBox);

    Ui::DialogBZEFT* ui;
};
