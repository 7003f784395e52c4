#pragma once
// The manual test window of BRUSK units (MORKEL, MORKEL-М): the serial number the unit reports over its
// first CAN line, one lamp per interface, and the exchange tests of the second CAN line and the serial
// lines.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBRUSK;
}

class DialogBRUSK : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBRUSK(uint devNumber, uint serial, uint nodeId, const QString& unitName, QWidget* parent = nullptr);
    ~DialogBRUSK() override;

    // The lamp states of the interfaces.
    enum LampState { Answered = 0, Failed = 1, NoResult = 3 };

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;

private slots:
    void on_pushButton_test_CAN2_clicked();
    void on_pushButton_test_RS485_1_clicked();
    void on_pushButton_test_RS485_2_clicked();
    void on_pushButton_test_RS232_2_clicked();
    void on_radio_turn_off_test_toggled();

private:
    void InitDialog();
    void SendRequest(const QString& interface);
    static void SetLamp(QLedIndicator* lamp, int state);

    Ui::DialogBRUSK* ui;
};
