#pragma once
// The manual test window of TIVEN units: the test supply and logic levels, and one test mode at a
// time (current sensor inputs, DPS pulses, discrete lines with keys and relays, analog channels,
// ALSN inputs, diesel frequency, inductive sensor, fuel level sensors) with its stimuli and read-outs.

#include "framework/standartinfodialog.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace Ui {
class DialogTIVEN;
}

class DialogTIVEN : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogTIVEN(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogTIVEN() override;

    static constexpr int kLines = 23;

public slots:
    void SendImpulses();
    void UpdateParametersConditional(bool ActionAllowed);

private slots:
    void on_radio_current_toggled(bool checked);
    void on_radio_dps_toggled(bool checked);
    void on_radio_discrete_toggled(bool checked);
    void on_radio_analog_toggled(bool checked);
    void on_radio_alsn_toggled(bool checked);
    void on_radio_sin_toggled(bool checked);
    void on_radio_ldat_toggled(bool checked);
    void on_radio_fuel_toggled(bool checked);
    void on_CloseButton_clicked();
    void on_Line1_radio_toggled(bool checked);
    void on_Line2_radio_toggled(bool checked);
    void on_Line3_radio_toggled(bool checked);
    void on_Line4_radio_toggled(bool checked);
    void on_Fuel1_radio_toggled(bool checked);
    void on_Fuel2_radio_toggled(bool checked);
    void on_radio_amplitude_lo_ldat_toggled(bool checked);
    void on_radio_amplitude_hi_ldat_toggled(bool checked);
    void on_checkBox_freq_dps_toggled(bool checked);

protected:
    void ParseTestValues(const QString& values) override;
    void OnRequestAnswer(const QString& answer) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();
    // The text of the checked mode radio (empty with none), and the socket the technician plugs in for it.
    QString ModeText();
    QString SocketText() const;
    // Asks for the mode's socket, then sends both parameter parts (only while the test supply is on).
    void ChangeMode();
    // A mode radio: its group enabled while it is checked, the mode changed when it comes on.
    void ModeToggled(QGroupBox* box, bool checked);
    // A current sensor line radio: its read-outs cleared, the mode changed when it comes on in that mode.
    void LineToggled(int line, bool checked);
    void FuelToggled(bool checked);

    Ui::DialogTIVEN* ui;
    QCheckBox* linePlusBoxes[kLines] = {};
    QCheckBox* lineMinusBoxes[kLines] = {};
    QCheckBox* alsnPlusBoxes[6] = {};
    QCheckBox* alsnMinusBoxes[6] = {};
    QAbstractButton* keyButtonsA[14] = {};
    QAbstractButton* keyButtonsB[4] = {};
    QAbstractButton* keyButtonsC[2] = {};
    QAbstractButton* relayButtons[3] = {};
    QLineEdit* inputEditsA[24] = {};
    QLineEdit* inputEditsB[8] = {};
    QLineEdit* inputEditsC[6] = {};
    QLineEdit* inputEditsD[18] = {};
};
