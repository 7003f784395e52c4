#pragma once
// The manual test window of BKIMO units: the display filled over CAN, the 19 keys fed to the unit's
// keyboard input with the code the unit registered shown back, the keyboard supply with its 750-ohm
// load, and numbered sound messages.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBKIMO;
}

class DialogBKIMO : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBKIMO(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBKIMO() override;

    // The symbol a key code stands for on the form: the 19 key codes and 240 (the release code,
    // shown as "П"); the empty text for any other code.
    static QString KeySymbol(uint code);

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    void OnRequestAnswer(const QString& answer) override;

private slots:
    void on_radio_kb_turn_on_toggled(bool checked);
    void on_play_message_clicked();
    void on_kb_P_clicked();
    void on_kb_F_clicked();
    void on_kb_up_clicked();
    void on_kb_M_clicked();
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
    void on_show_abc_clicked();
    void on_show_light_clicked();
    void on_show_empty_clicked();
    void on_radio_turn_on_test_clicked();
    void on_radio_turn_off_test_clicked();

private:
    void InitDialog();
    // Feeds a key code to the unit (request kind 2) while the test is on.
    void SendKeyPress(uint code);
    // A request of the BKIMO request text while the test is on; nothing while it is off.
    void SendRequest(const QString& requestText);

    Ui::DialogBKIMO* ui;
};
