#pragma once
// The manual test window of BNESTO units: one of nine input modes at a time (discrete inputs, the
// RONKU fuel sensor, sine input, RS-485, the pulse inputs USS 1 and 2, CAN 2, USB, clock, open
// sensor), its stimuli, what the unit measured, and bursts of pulses to a USS input.

#include "framework/standartinfodialog.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogBNESTO;
}

class DialogBNESTO : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBNESTO(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBNESTO() override;

    static constexpr int kInputs = 12;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    void OnRequestAnswer(const QString& answer) override;

private slots:
    void SendImpulses();
    void on_radio_discret_toggled(bool checked);
    void on_radio_ronku_toggled(bool checked);
    void on_radio_sin_toggled(bool checked);
    void on_radio_rs485_toggled(bool checked);
    void on_radio_can2_toggled(bool checked);
    void on_radio_usb_toggled(bool checked);
    void on_radio_clock_toggled(bool checked);
    void on_radio_open_toggled(bool checked);
    void on_radioButton_uss1_clicked();
    void on_radioButton_uss2_clicked();
    void on_radio_uss_toggled(bool checked);

private:
    void InitDialog();
    void ModeToggled(QWidget* groupBox, bool checked);
    void ApplyInputMode();
    void ShowAdapterPrompt();
    void UssChannelClicked();
    // The mode's fields after "1 ", or empty with no mode chosen.
    QString ModeText() const;

    Ui::DialogBNESTO* ui;
    QCheckBox* contactBoxes[kInputs] = {};
    QLineEdit* logicEdits[kInputs] = {};
};
