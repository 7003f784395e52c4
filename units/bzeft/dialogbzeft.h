#pragma once
// The manual test window of BZEFT units: the unit in one of its three interface modes (the RONKU fuel
// sensor input, the FENRIK interface, the OLVANE interface) and the values it reports in it.

#include "framework/standartinfodialog.h"

class QCloseEvent;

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

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_radio_ronku_clicked();
    void on_radio_fenrik_clicked();
    void on_radio_olvane_clicked();
    void on_CloseButton_clicked();

private:
    void InitDialog();
    void ClearValues();
    // The mode radio clicked: values cleared, only its group enabled, the mode sent while testing.
    void ModeClicked(QWidget* groupBox);

    Ui::DialogBZEFT* ui;
    // Set during the pause of a close; a second close meanwhile waits for the first.
    bool closing = false;
};
