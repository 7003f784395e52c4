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

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    QString RestoreBeforeSwitchOff() override;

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
    // Whether this window may have put the unit into its FENRIK or OLVANE interface type: such a mode
    // was sent to the stand while the test ran, and the unit has had its supply on. Kept to the end:
    // the unit keeps its type after the test or the supply has been switched off.
    bool serialModeSent = false;
    bool supplied = false;
};
