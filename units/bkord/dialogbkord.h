#pragma once
// The manual test window of BKORD units: the supply and the output load, the output voltage, and
// for the models with a display link the traffic of the unit's interfaces, the eight display lines of
// the BKIMO-2 panel it drives and that panel's nineteen keys.

#include "framework/standartinfodialog.h"

#include <QVector>

class QLabel;

namespace Ui {
class DialogBKORD;
}

class DialogBKORD : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBKORD(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBKORD() override;

    // Sends one key of the display unit while the test is on, then asks for the display.
    void SendKey(uint code);
    // Writes a display text of at least 160 characters into the eight lines; a shorter one changes nothing.
    void ShowDisplay(const QString& text);

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    void OnRequestAnswer(const QString& answer) override;
    void OnTimerAnswer(const QString& answer) override;

private slots:
    void on_kb_M_clicked();
    void on_kb_P_clicked();
    void on_kb_F_clicked();
    void on_kb_up_clicked();
    void on_kb_left_clicked();
    void on_kb_down_clicked();
    void on_kb_right_clicked();
    void on_kb_1_clicked();
    void on_kb_2_clicked();
    void on_kb_3_clicked();
    void on_kb_4_clicked();
    void on_kb_5_clicked();
    void on_kb_6_clicked();
    void on_kb_7_clicked();
    void on_kb_8_clicked();
    void on_kb_9_clicked();
    void on_kb_star_clicked();
    void on_kb_0_clicked();
    void on_kb_grid_clicked();
    // The supply switched on or off: the interface views start afresh (the base sends the voltage).
    void ResetInterfaceViews();

private:
    void InitDialog();
    // Before every parameter text: the readouts back to "no result yet".
    void ResetInterfaceStatus();

    Ui::DialogBKORD* ui;
    QVector<QLabel*> displayLines;
};
