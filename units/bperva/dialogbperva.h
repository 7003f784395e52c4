#pragma once
// The manual test window of BPERVA units: test supply and load, logic thresholds, UVS, the "+" and
// "-" switch of contacts W1 to W16 and the "-" of W18, eight keys and a relay, and the readouts of
// the 16 inputs.

#include "framework/standartinfodialog.h"

#include <QVector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace Ui {
class DialogBPERVA;
}

class DialogBPERVA : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBPERVA(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBPERVA() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private slots:
    void on_CloseButton_clicked();

private:
    void InitDialog();

    Ui::DialogBPERVA* ui;
    QAbstractButton* relayButton = nullptr;
    QVector<QAbstractButton*> keyButtons;
    QVector<QCheckBox*> contactBoxes;
    QVector<QLineEdit*> logicEdits;
    QVector<QLineEdit*> voltageEdits;
};
