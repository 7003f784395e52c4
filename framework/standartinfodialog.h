#pragma once
// The base of every manual test window: its own stand worker thread, the shared supply block of
// the form, the status lamp, the load lists and the dispatch of the stand's answers.

#include "platform/paintedwait.h"
#include "framework/qledindicator.h"
#include "framework/valuesfields.h"
#include "operations/orvthread.h"
#include "platform/closerule.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The modal information box of the unit windows (instructions such as "... then press OK.").
void ShowInformationMessage(const QString& text);

class StandartInfoDialog : public platform::RuledDialog
{
    Q_OBJECT

public:
    StandartInfoDialog(const QString& displayName, uint devNumber, uint serial, uint nodeId,
                       QWidget* parent = nullptr);
    ~StandartInfoDialog() override;

    // The number of entries of a load list kind (0 for an unknown kind) and the code table it fills.
    static int LoadListSize(uint kind);
    // How long a close takes at most (real time): what the window puts back on its unit and the
    // switch-off share this one bound, so that a stand worker that sticks keeps the window no longer.
    static constexpr unsigned long kCloseBoundMs = 10000;
    // The last part of that bound, kept for the switch-off: a restore still waiting then gives up.
    static constexpr unsigned long kSwitchOffShareMs = 3000;
    // The stand time from the close's start within which its second switch-off (of the parts the
    // worker's left on) ends, or it is left out; and what that switch-off is expected to take (three
    // of the supply's commands, each after its pause of 500 ms).
    static constexpr uint64_t kCloseSwitchOffMs = 4000;
    static constexpr uint64_t kSupplyRetryMs = 1500;
    // How long after the bound a worker that has still not ended is waited for before it is ended by
    // force: the last resort for a worker stuck inside the stand library. Tests shorten it.
    static constexpr unsigned long kCloseLastResortMs = windowthread::kLastResortMs;
    static unsigned long CloseLastResortMs() { return windowthread::LastResortMs(); }
    static void SetCloseLastResortMs(unsigned long ms) { windowthread::SetLastResortMs(ms); }
    // The window's stand worker: its answers (orv_out_data) can be watched from outside.
    ORVThread* StandWorker() { return &thread; }
    // The lamp that says whether the unit answers, and the line of the last error (either may be null).
    const QLedIndicator* UnitLampShown() const { return ledIndicator; }
    const QLabel* ErrorLineShown() const { return errorLabel; }

signals:
    // Every command to the window's stand worker; emitted by Send only, which sends nothing after the
    // stop.
    void dialog_send_command(QString command, QPrivateSignal);
    // The box that said the exchange log was refused ended with a close of the window before the
    // technician answered it: the window that launched this one keeps what it said.
    void logRefusalClosed();

protected slots:
    void UpdateParametersContact();
    void UpdateParametersPS();

private slots:
    // One answer of the worker. Taken by value: Qt's queue hands the answer over and lets its copy go in
    // code the thread sanitizer does not see, so this window's own copy, let go after its last read, is
    // what orders the worker's release of the text after that read.
    void dialog_in_data(QString answer);

protected:
    // Sends a command to the window's stand worker (dialog_send_command); nothing once the stop is sent.
    void Send(const QString& command);
    // The handlers of the supply and test controls, named after the controls (button_normal_voltage,
    // dial_voltage, radio_turn_on_test ...). BindStandardControls connects each to the control of
    // that name when the form has it; they are not slots, so the form's own connection by name finds
    // nothing to report on a form that lacks some of these controls.
    void on_radio_turn_on_toggled(bool checked);

    // The unit window's form is built after this base: its labels are made plain text once it shows.
    void showEvent(QShowEvent* event) override;
    // Closing the window switches the unit off first: from the close's start the window stays,
    // painted, with its controls off and "Switching the unit off..." in its status row until the
    // stand side has done so. Its close event, its buttons and Escape all come here, out of the close
    // event; a close meanwhile changes nothing.
    bool End() override;

private:
    void on_button_normal_voltage_clicked();
    void on_button_max_voltage_clicked();
    void on_button_min_voltage_clicked();
    void on_button_limit_clicked();
    void on_dial_voltage_valueChanged(int value);
    void on_spinBox_voltage_valueChanged(int value);
    void on_radio_turn_on_test_toggled(bool checked);

protected:
    // The six operations a unit window gives the answers and the test switch.
    virtual void ParseTestValues(const QString& values) = 0;
    virtual void UpdatePowerInfo(const QString& info);
    virtual QString TestOnParams(uint group);
    virtual QString TestOffParams(uint group);
    virtual void OnRequestAnswer(const QString& answer);
    virtual void OnTimerAnswer(const QString& answer);

    void SetupWindow(QGroupBox* unitBox);
    void FillResistanceCombo(QComboBox* combo, uint kind);
    void SetVoltageRange(int normal, int min, int max, int limit);
    // The voltage box of a unit type: the range the connection judges the unit by (FindSupplyRange of
    // unitName), the normal voltage, and umax for the Umax button where it stands below the range's
    // top (0: the top).
    void SetUnitVoltages(const QString& unitName, int normal, int umax = 0);
    void BindStandardControls(QSpinBox* voltage, QAbstractButton* turnOn, QAbstractButton* turnOnTest,
                              QLineEdit* current, QLineEdit* power, QLedIndicator* led, QLabel* errorLabel);
    void StartUnit(const QString& family);
    // Has the stand side switch the unit off and ends the worker thread; safe to call twice. A unit
    // window calls it first in its destructor, so that its restore below still runs.
    void StopThread();
    // What the window puts back on the unit before it leaves the bench (a mode, a load, an output).
    // The base calls it once, before the switch-off, on every way the window goes: its form's close
    // button, the title bar, Escape, the main window closing, its deletion while open. The stand worker
    // still runs then; a restore that must reach the unit waits for it here (PaintUntil). Returns what
    // the technician must be told when the unit could not be put back (empty when it was, or when
    // there was nothing to put back): the base says it once the unit is switched off.
    virtual QString RestoreBeforeSwitchOff();
    // Waits painted (windowthread::WaitPainted), within the restore's part of the close's bound, until
    // done() holds, so that the windows stay painted while it waits for its stand worker; whether
    // done() held. Outside a close it does not wait.
    bool PaintUntil(const std::function<bool()>& done);

    // The supply volts a parameter text carries: the voltage spin box's value while the supply switch is
    // on, "0" while it is off (or not bound), so that no text can put voltage on the unit behind its
    // switch; the switch itself sets the volts when it goes on.
    QString TextSupplyVolts() const;
    // Whether the supply switch is on as the technician left it: off from "ВЫКЛ" on, although the switch
    // still shows "on" until the stand has confirmed the supply off. What the window sends and the
    // readings it takes go by this, never by the switch's look.
    bool SupplySwitchedOn() const;
    // The code of the entry at index of a combo filled with the kind; 0 for an index or kind out of range.
    int LoadCode(uint kind, int index) const;

    int loadCodes[30];
    int loadCodes2[4];
    int loadCodes3[4];
    int loadCodes4[4];
    int loadCodes5[4];
    int loadCodes6[4];
    QString displayName;
    uint devNumber;
    uint serial;
    uint nodeId;
    int normalVoltage = 48;
    int minVoltage = 46;
    int maxVoltage = 51;
    int limitVoltage = 51;
    ORVThread thread;
    QSpinBox* voltageSpin = nullptr;
    QAbstractButton* turnOnButton = nullptr;
    QAbstractButton* turnOnTestButton = nullptr;
    QLineEdit* currentEdit = nullptr;
    QLineEdit* powerEdit = nullptr;
    QLedIndicator* ledIndicator = nullptr;
    QLabel* errorLabel = nullptr;

private:
    // The code table a load list kind writes; null for an unknown kind.
    int* CodeTable(uint kind);
    const int* CodeTable(uint kind) const;
    void ConnectSupplyControls();
    // The restore, then the stop, within one bound, waiting for the worker painted; a window still
    // shown (painting) says meanwhile that it switches the unit off, and the outcome after.
    void StopWorker(bool painting);
    void ShowSwitchingOff();
    // Switches the supply off when the worker could not do it itself (or the record still holds a
    // part it left on), with the worker's stand operations but off the window thread, shown or not;
    // the first stand error's text, empty when every step went through.
    QString SwitchSupplyOffHere(bool forced);
    // What the close's switch-off left, as the record of the supply has it: that the unit may still
    // be powered (with the record's problem, or ownProblem when the record has none), or, when the
    // record holds nothing left on, ownProblem as an ordinary stand error.
    void TellSwitchOffOutcome(const QString& ownProblem, bool painting);
    // That the unit may still be powered, in the status row and a message box of a window still
    // shown, and in the event log.
    void TellSwitchOffFailed(const QString& problem, bool painting);
    // After the supply switch was set off ("ВЫКЛ"): WatchSwitchOff looks (LookAtSwitchOff, at its timer
    // and before each answer of the worker is shown) until the worker has done the 0 V, then
    // ShowSupplyRecord says what the record of the supply holds:
    // left on, in red in the status row and once in the event log, with the switch back on; switched
    // off, the alarm said before is taken back.
    void WatchSwitchOff();
    void LookAtSwitchOff();
    void ShowSupplyRecord();
    // The supply switch set on, quietly, while the record of the supply says the unit may be powered:
    // after "ВЫКЛ", and from the start to the end of a close.
    void ShowSwitchAsRecorded();
    // From "ВЫКЛ" until the stand has confirmed the supply off the switch shows "on", greyed: what may
    // still be on, and no second press on a switch-off under way. HoldSwitchOn puts it back on quietly
    // (Qt has already checked "ВЫКЛ" by the time the window hears of the press); ReleaseSwitch shows the
    // outcome, "off" only when the record holds nothing left on, and gives the switch back.
    void HoldSwitchOn();
    void ReleaseSwitch();
    // The switch's "ВЫКЛ" button: the "off" beside turnOnButton (null on a form without one).
    QAbstractButton* SwitchOffButton() const;
    // The status row's text, in red for an alarm.
    void SetStatus(const QString& text, bool alarm);
    // Ends the exchange log of the window's stand operations, the window painted meanwhile and saying
    // so while another program holds the log's lock, and the lines left held when it held it too long.
    void ReleaseWorkerLog();
    // What the restore could not do, in the status row and a message box of a window still shown,
    // and in the log.
    void TellNotRestored(const QString& text, bool painting);
    // The worker said that its log was refused and the window has not said so yet; the box while it is up.
    bool logRefusalUntold = false;
    QPointer<QMessageBox> logRefusalBox;
    // That the worker's stand operations have no exchange log ("Unable to create log."), once, in a box
    // of this window once it is up, under a hold of its close: a close meanwhile (its title bar, the
    // main window's) closes the box as its own button does, and the window goes once the box has gone.
    void SayLogRefused();
    void ShowWarning(const QString& text, bool painting);

    bool threadStopped = false;
    // The stop has been sent: nothing may follow it.
    bool stopSent = false;
    // Set when the close begins: its end, and the end of the restore's part of it. Expired before.
    QDeadlineTimer closeDeadline;
    QDeadlineTimer restoreDeadline;
    // Set once the stop is under way; an error the worker reports from then on means that its own
    // switch-off may not have happened.
    std::atomic<bool> stopping{false};
    std::atomic<bool> errorWhileStopping{false};
    // The first error the worker reported once the stop was under way (its switch-off's), as it said it.
    std::mutex stopErrorMutex;
    QString stopError;
    // The stand time when the close began (StandClock::NowMs).
    uint64_t closeBeganMs = 0;
    // The watch of a switch-off sent from the supply switch: the worker's count of commands done that
    // says its 0 V is done.
    QTimer switchOffWatch;
    quint64 switchOffCommand = 0;
    // The switch is held on (HoldSwitchOn), and the buttons of it that the hold greyed.
    bool switchHeld = false;
    // The switch is being set to what the stand confirmed: its handler sends nothing.
    bool switchOutcomeShown = false;
    QList<QPointer<QAbstractButton>> switchGreyed;
    // The record's change that the status row and the event log last told as left on (0: none told).
    uint64_t toldLeftOn = 0;
    bool leftOnShown = false;
    // The readings the supply poll, the values poll, the timer answer and the requests show: cleared
    // when the stand fails in them (a request also when the unit failed in it).
    ShownReadings shownSupply;
    ShownReadings shownValues;
    ShownReadings shownTimer;
    ShownRequests shownRequests;
    // What the lamp says of the unit, and its showing.
    UnitLamp unitLamp;
    void ShowUnitLamp();
    // A stand error answer in the status row, and what it leaves of the readings it could not take.
    void ShowErrorAnswer(const QString& text);
};
