#pragma once
// The manual test window of BFELK units: test supply and load, input thresholds, the stand's
// terminal switches, UVS, analog outputs, relays and keys, and the unit's inputs and readings.

#include "framework/standartinfodialog.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogBFELK;
}

class DialogBFELK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBFELK(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBFELK() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private slots:
    void on_checkBox_anlog_test_toggled(bool checked);
    void on_CloseButton_clicked();

private:
    void InitDialog();

    Ui::DialogBFELK* ui;
    QAbstractButton* outputButtons[6] = {};
    QCheckBox* switchBoxes[21] = {};
    QLineEdit* analogEdits[4] = {};
    QLineEdit* logicEdits[8] = {};
};
