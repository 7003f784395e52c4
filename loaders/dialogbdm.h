#pragma once
// The BDM firmware loader window: programs the unit's processor through the stand's BDM loader and
// reads or writes its serial number, NodeID and lamps, one worker job per action.

#include "loaders/loaderwindow.h"

namespace Ui {
class DialogBDM;
}

class DialogBDM : public LoaderWindow
{
    Q_OBJECT

public:
    DialogBDM(const QString& serial, const QString& nodeId, QWidget* parent);
    ~DialogBDM() override;

private slots:
    void on_pushButton_OpenFile_clicked();
    void on_pushButton_Program_clicked();
    void on_pushButton_ReadSerial_clicked();
    void on_pushButton_WriteNodeID_clicked();
    void on_pushButton_UpdateBoot_clicked();
    void on_pushButton_Reset_clicked();
    void on_pushButton_Close_clicked();
    void on_checkBox_RAB_stateChanged(int state);
    void on_checkBox_OBM_stateChanged(int state);
    void on_checkBox_OnBDM_stateChanged(int state);

public slots:
    void readSerial(uint ser_num);
    void readTypeCPU(uchar partID);

protected:
    void SetButtonsEnabled(bool enabled) override;
    void RunCloseJob() override;

private:
    bool CheckCpuType();
    QString CpuField() const;
    QStringList Block(const QString& serial, const QString& address, const QString& value, const QString& file,
                      const QString& cpu) const;
    void RunCheckBoxJob(int job, const QString& address, int state);
    // Switches the BDM supply off; the failure's reason while the record of a supply left on holds
    // the BDM supply after it, empty when the supply is off.
    QString SwitchBdmSupplyOff();
    // A switch-off of the BDM supply that failed: in the result area, the loader's log and the
    // program's event log, with what to do; at closing also in a warning box before the window goes.
    void TellBdmSupplyLeftOn(const QString& problem, bool closing);

    Ui::DialogBDM* ui;
};
