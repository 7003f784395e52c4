#pragma once
// The manual test window of BKIMOW units (the RS-485 display and keyboard): the line rate and a load,
// display pictures and two brightness levels sent as requests, the keyboard supply, the name of every
// key the unit reports written back on its own display, and the banner once the unit draws current.

#include "framework/standartinfodialog.h"

namespace Ui {
class DialogBKIMOW;
}

class DialogBKIMOW : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBKIMOW(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBKIMOW() override;

    // The key index (0 to 18) of a key message's kind and code digits; -1 for no key.
    static int KeyIndex(int kindDigit, int codeDigit);

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    void OnRequestAnswer(const QString& answer) override;

private slots:
    void on_show_abc_clicked();
    void on_show_light_clicked();
    void on_show_empty_clicked();
    void on_radio_turn_on_test_clicked();
    void on_radio_turn_off_test_clicked();
    void on_comboBox_currentIndexChanged(const QString& text);
    void on_checkBox_15_clicked(bool checked);
    void on_checkBox_25_clicked(bool checked);
    void on_checkBox_40_clicked(bool checked);
    void on_checkBox_50_clicked(bool checked);
    void on_checkBox_60_clicked(bool checked);
    void on_checkBox_70_clicked(bool checked);
    void on_checkBox_80_clicked(bool checked);
    void on_checkBox_100_clicked(bool checked);
    void on_checkBox_110_clicked(bool checked);
    void on_checkBox_120_clicked(bool checked);
    void on_comboBox_speed_currentIndexChanged(const QString& text);
    void on_comboBox_load_currentIndexChanged(int index);

private:
    void InitDialog();
    void SendLevelRequest(uint8_t level);
    // Takes at most one key message out of the receive buffer and echoes its key; false when the
    // buffer holds no complete message.
    bool ParseKeyMessage();
    // "TEST REQUEST g v" while the exchange is on; nothing while it is off.
    void SendRequest(int group, uint value);
    void LevelClicked(bool checked, uint8_t level);

    Ui::DialogBKIMOW* ui;
    bool keyEchoActive = false;
    bool bannerArmed = true;
    QString receiveBuffer;
};
