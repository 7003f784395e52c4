#pragma once
// The manual test window of BSOMAR units: test supply and load, logic levels, the discrete signals
// (stand lines on plus or minus, UVS, keys, relay 1, trigger) or the current sensor inputs, and the
// unit's readings of both.

#include "framework/standartinfodialog.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogBSOMAR;
}

class DialogBSOMAR : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBSOMAR(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBSOMAR() override;

    static constexpr int kLines = 23;
    static constexpr int kKeys = 6;
    static constexpr int kInputs = 20;

private slots:
    void on_radio_current_toggled(bool checked);
    void on_radio_discret_toggled(bool checked);
    void on_Line1_radio_toggled(bool checked);
    void on_Line2_radio_toggled(bool checked);
    void on_Line3_radio_toggled(bool checked);

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private:
    void InitDialog();
    QString DiscreteParams() const;
    QString CurrentParams() const;

    Ui::DialogBSOMAR* ui;
    QCheckBox* plusBoxes[kLines] = {};
    QCheckBox* minusBoxes[kLines] = {};
    QAbstractButton* keyButtons[kKeys] = {};
    QLineEdit* logicEdits[kInputs] = {};
    QLineEdit* voltageEdits[kInputs] = {};
};
