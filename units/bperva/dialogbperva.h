#pragma once
// The manual test window of BPERVA units: test supply and load, logic thresholds, UVS, the "+" and
// "-" switch of contacts W1 to W16 and the "-" of W18, eight keys and a relay, and the readouts of
// the 16 inputs.

#include "units/common/logicinputwindow.h"

#include <QVector>

class QAbstractButton;

namespace Ui {
class DialogBPERVA;
}

class DialogBPERVA : public LogicInputWindow
{
    Q_OBJECT

public:
    DialogBPERVA(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBPERVA() override;

protected:
    QString ContactParams() const override;
    QString ContactParamsOff() const override;

private slots:
    void on_CloseButton_clicked();

private:
    Ui::DialogBPERVA* ui;
    QAbstractButton* relayButton = nullptr;
    QVector<QAbstractButton*> keyButtons;
};
