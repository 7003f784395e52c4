#pragma once
// The manual test window of SELTA units (models 1 and 2): one of seven input modes at a time
// (discrete lines, fuel sensors, DPS, diesel frequency, 1-Wire, resistances, pressure sensors), its
// stimuli, and what the unit measured on it.

#include "framework/standartinfodialog.h"

#include <QPalette>

class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogSELTA;
}

class DialogSELTA : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogSELTA(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogSELTA() override;

    static constexpr int kLines = 13;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    void OnRequestAnswer(const QString& answer) override;

private slots:
    void on_radio_discret_toggled(bool checked);
    void on_radio_sit_toggled(bool checked);
    void on_radio_dps_toggled(bool checked);
    void on_radio_sin_toggled(bool checked);
    void on_radio_1_wire_toggled(bool checked);
    void on_radio_resist_toggled(bool checked);
    void on_radio_pressure_toggled(bool checked);
    void SendImpulses();
    void on_checkBox_freq_dps_clicked();
    void on_radio_discret_A_toggled(bool checked);

private:
    void InitDialog();
    // A mode radio's change: its group box follows it; a newly chosen mode is applied.
    void ModeToggled(QWidget* groupBox, bool checked);
    void ApplyInputMode();

    QString DiscretParams();
    QString SitParams() const;
    QString DpsParams() const;
    QString SinParams() const;
    QString OneWireParams() const;
    QString ResistParams() const;
    QString PressureParams() const;

    Ui::DialogSELTA* ui;
    // Plus and minus box of W1 to W14: entry 2(k-1) is the plus box of Wk, 2(k-1)+1 its minus box.
    QCheckBox* contactBoxes[28] = {};
    QLineEdit* voltageEdits[kLines] = {};
    QLineEdit* logicEdits[kLines] = {};
    QPalette contactPalette;
};
