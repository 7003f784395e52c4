#pragma once
// The manual test window of VORKA loudspeakers: their 24 V supply, the frequency of the stand's sine
// signal, and the supply voltage the stand measures.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogVORKA;
}

class DialogVORKA : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogVORKA(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogVORKA() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;

private slots:
    void on_dial_frequency_sliderReleased();
    void on_dial_frequency_valueChanged(int value);

private:
    void InitDialog();

    Ui::DialogVORKA* ui;
};
