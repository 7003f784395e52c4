#pragma once
// The manual test window of BGARN units: one control group per equipped socket, the socket under
// test chosen by the technician, its board's settings sent to the stand and its readings shown.

#include "framework/standartinfodialog.h"

class QGroupBox;
class QLineEdit;

namespace Ui {
class DialogBGARN;
}

class DialogBGARN : public StandartInfoDialog
{
    Q_OBJECT

public:
    DialogBGARN(uint devNumber, uint serial, uint nodeId, QWidget* parent = nullptr);
    ~DialogBGARN() override;

    // The window's group kind of each socket (X3, X4, X5) for a model number; 0 for an empty socket.
    static void SocketLayout(uint model, int kinds[3]);

protected:
    void ParseTestValues(const QString& values) override;
    QString TestOnParams(uint group) override;
    QString TestOffParams(uint group) override;
    void OnRequestAnswer(const QString& answer) override;

private slots:
    void on_radioButton_X3_toggled(bool checked);
    void on_radioButton_X4_toggled(bool checked);
    void on_radioButton_X5_toggled(bool checked);
    void on_checkBox_freq_X3_group_1_stateChanged(int arg1);
    void on_pushButton_send_impulses_X3_group_1_clicked();
    void on_checkBox_freq_X4_group_1_stateChanged(int arg1);
    void on_pushButton_send_impulses_X4_group_1_clicked();
    void on_checkBox_freq_X5_group_1_stateChanged(int arg1);
    void on_pushButton_send_impulses_X5_group_1_clicked();

private:
    void InitDialog();
    void HideAllGroups();
    QString GetX3Params();
    QString GetX4Params();
    QString GetX5Params();

    // The parameter fields of a socket's group, joined by single blanks.
    QString SocketParams(int socket);
    void SocketToggled(int socket, bool checked);
    void GeneratorSwitched(int socket, int state);
    void SendImpulses(int socket);
    // A widget of the group of the given kind in a socket, by its stem ("lineEdit_40V").
    template <class W>
    W* GroupWidget(const char* stem, int socket, int kind) const;

    Ui::DialogBGARN* ui;
    QGroupBox* socketGroup[3] = {};
    // The row of socketValueEdits of the socket the last values text named; -1 until then.
    int currentValueEdits = -1;
    QLineEdit* socketValueEdits[3][5] = {};
    int socketKinds[3] = {};
};
