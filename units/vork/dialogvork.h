#pragma once
// The manual test window of VORK loudspeakers: the level and frequency of the stand's sine signal;
// the stand does not supply the unit.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogVORK;
}

class DialogVORK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogVORK(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogVORK() override;

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;

private slots:
    void on_dial_volume_valueChanged(int value);
    void on_dial_frequency_valueChanged(int value);
    void on_dial_volume_sliderReleased();
    void on_dial_frequency_sliderReleased();

private:
    void InitDialog();

    Ui::DialogVORK* ui;
};
