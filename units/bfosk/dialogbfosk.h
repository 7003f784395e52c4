#pragma once
// The manual test window of BFOSK units: a numbered sound message played at a chosen volume on the
// technician's command.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBFOSK;
}

class DialogBFOSK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBFOSK(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBFOSK() override;

protected:
    void ParseTestValues(const QString& values) override;

private slots:
    void on_play_message_clicked();

private:
    void InitDialog();

    Ui::DialogBFOSK* ui;
};
