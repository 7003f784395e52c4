#pragma once
// The stand self test window: one row per check of the stand's interfaces, sources, loads and
// meters, each run on the technician's demand through the window's own stand operations, whose
// exchanges and pauses run in threads of their own while the window stays painted.

#include "operations/operationorv.h"
#include "platform/closerule.h"
#include "platform/orderedwork.h"
#include "stand/standclock.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

class BdmThread;
class ORV_Exception;
class QDialog;
class QLabel;
class QPushButton;
class QShowEvent;
class Ui_SelfTestDialog;

class SelfTestDialog : public platform::RuledDialog
{
    Q_OBJECT

public:
    explicit SelfTestDialog(QWidget* parent = nullptr);
    ~SelfTestDialog() override;

    static constexpr int kChecks = 21;
    // The time within which a close during a check, in any of its steps, has the window gone at the
    // bench: the check's waits and its turn-on end at once, and only the stand's putting back (its
    // switch-off's settle pauses) is waited for.
    static constexpr unsigned long kCloseBoundMs = 5000;
    static constexpr int kLabelledChecks = 8;

    // Shows a check's outcome: below 0 none (running or undecided), 0 failed, above 0 passed.
    void SetTestResult(uint check, int result);
    // True while a check runs (its row's button and the window's other controls are held off).
    bool CheckRunning() const { return checkRunning; }
    uint8_t NodeId() const { return nodeId; }
    // The stand milliseconds that the window's stand work has waited through so far, each wait that ran
    // to its end at its length (one its close cut short ends at once on the stand and counts nothing):
    // what a close's time is on the stand, whatever the machine's load.
    uint64_t StandWaitedMs() const;

signals:
    void set_value(QString value);
    // The status line's new text (empty: cleared), as it is shown.
    void statusShown(QString text);
    // The result of a check that a close of the window waited for, as a line for the main window's
    // messages: the window goes as the check ends, before its row could be read. So is the log's
    // refusal whose box the close ended.
    void resultAtClose(QString line);

public slots:
    void Test1();
    void Test2();
    void Test3();
    void Test4();
    void Test5();
    void Test6();
    void Test7();
    void Test8();
    void Test9();
    void Test10();
    void Test11();
    void Test12();
    void Test13();
    void Test14();
    void Test15();
    void Test16();
    void Test17();
    void Test18();
    void Test19();
    void Test20();
    void Test21();

    void answerProg(int ans);
    void readPercent(int per);
    void readNodeID(uchar nID);

    // Set slots: one stand operation for the value a dialog hands over; stand errors are dropped.
    void voltageSetSlot(QString voltage);
    void loadSetSlot(QString load);
    void dac5vSetSlot(QString voltage);
    void dac1vSetSlot(QString voltage);
    void maSetSlot(QString current);
    void pwmSetSlot(QString frequency);
    void sinSetSlot(QString frequency);
    void sndSetSlot(QString frequency);
    // Get slots: read the stand and emit set_value with the text to show.
    void adcGetSlot();
    void resGetSlot();
    void pwmGetSlot();
    void getPSCurrentSlot();

protected:
    // A close during a check ends the check: its box closes, its waits and stand work end, the stand
    // is put back whole, and the window goes then (a check holds the close until the stand is back).
    // Its buttons, Escape and its close event then come here, out of the close event.
    bool End() override;
    // Once the window is up, the refusal of its exchange log is said (SayLogRefused).
    void showEvent(QShowEvent* event) override;

private:
    enum class Outcome { Failed, Passed, Undecided };
    using Steps = std::vector<std::function<void()>>;
    // Thrown on the window thread by a check's stand work that a close of the window cut short (or
    // did not begin): the check ends without a result and the stand is put back.
    struct CheckCut {
    };
    // While one lives, the window's stand work is not cut by a close: what puts the stand back, and
    // what says a switch-off that failed.
    class WholeWork
    {
    public:
        explicit WholeWork(SelfTestDialog& dialog);
        ~WholeWork();
        WholeWork(const WholeWork&) = delete;
        WholeWork& operator=(const WholeWork&) = delete;

    private:
        SelfTestDialog& dialog;
    };

    // The frame of every check: no outcome while it runs, the other checks and closing held off,
    // the window painted during its stand work. An error ends it failed (a stand failure said in the
    // stand's sentence), a close of the window without a result; whatever ended it, the undo steps are
    // tried one by one and the supply is switched off, so the stand is left safe.
    void RunCheck(uint number, const std::function<Outcome()>& steps, const Steps& undo);
    // The check itself, under its hold of a close.
    void RunHeldCheck(uint number, const std::function<Outcome()>& steps, const Steps& undo);
    // Runs work (stand exchanges, the stand's pauses) in a thread of its own, with the window's
    // stand operations made first when there are none, while the window thread handles all but user
    // input: the window stays painted and takes no input meanwhile but what a check asks for, and the
    // window system's closes and Escape, which end a running check (the painted wait lets them through to
    // the close rule). During a
    // check, outside WholeWork, a close of the window cuts the work's waits and stand commands short
    // (StandClock::RunCutByStop) and CheckCut is raised here; work asked after it is not begun. One
    // work at a time: one asked for while another runs (a reading's tick, a value set meanwhile)
    // follows it. A stand error or any other exception of work is raised here. Window thread only:
    // stand work calls the modules itself.
    void RunOnStand(const std::function<void()>& work);
    // The same for work that hands a result back (it changes hands at the thread's end).
    template <class Work>
    auto OnStand(Work work) -> std::invoke_result_t<Work>
    {
        std::invoke_result_t<Work> result{};
        RunOnStand([&result, &work] { result = work(); });
        return result;
    }
    // The same without the wait: the work queued behind the window's stand work under way, in order,
    // and then called on the window thread once it has ended, with whether it ran whole: not when a
    // close of the window cut it or it ended in an error (a stand error is dropped). What a box's timer
    // reads and what its buttons set go here, so that the box takes every click at once.
    void RunOnStandLater(std::function<void()> work, std::function<void(bool)> then);
    // What RunOnStand's work ended with: the log the making could not have, an error, a close's cut.
    struct StandOutcome {
        bool logRefused = false;
        std::exception_ptr error;
        bool cut = false;
    };
    // RunOnStand's work on the worker: the operations made first when there are none, cut by a close
    // when cuttable.
    void StandWork(const std::function<void()>& work, bool cuttable, StandOutcome& outcome);
    // The thread of RunOnStand without the making; meanwhile is called on the window thread every
    // few milliseconds of the wait.
    void RunAway(const std::function<void()>& work, const std::function<void()>& meanwhile = nullptr);
    // A work on the worker under the stand's lock, its stand waits counted; an exception it raised is
    // kept in error.
    void WatchedWork(const std::function<void()>& work, std::exception_ptr& error);
    // Ends the window's stand operations (their exchange log's last lines wait for another program
    // that holds the logs' lock) away from the window thread; the status line says when the log
    // waits. A later stand work makes them again.
    void EndOperation();
    // Each step is tried even when an earlier one failed.
    void BestEffort(const Steps& steps);
    // The steps in order; a stand error ends them.
    static void RunSteps(const Steps& steps);
    // The switch-off of every path, as a check's steps and its undo take it. In the putting back after
    // a close it is left to the switch-off that ends it (SwitchSupplyOff): the stand's settle pauses
    // are taken once, and the window goes within its bound.
    void TurnOff();
    // Every supply channel to 0 V and off, then the supply paths opened, each step tried. Empty when
    // the supply's channels went to 0 V and off, else what failed.
    QString SwitchSupplyOff();
    // A check's switch-off that failed: the status line (in red) and a warning box say that the unit
    // may still be powered and what to do, and so do the exchange log and the error output.
    void TellLeftPowered(const QString& problem);
    // The status line's text in its colour (red for a warning); an empty text clears it. While a close
    // waits for the running check, the line says so instead of any other text but a warning.
    void ShowStatus(const QString& text, bool warning = false);
    // Every box a check opens (its verdict dialogs, the NodeID prompt, the warning that the unit may
    // still be powered) is run here. A close of the window (its title bar, the desktop's, Escape, the
    // main window's) ends the check, and its box as the box's own cancel does: the open box is closed,
    // and one asked for after the close does not open. The box's result comes back
    // (its cancel's when the close ended it); opening is called just before the box opens.
    int RunBox(QDialog& box, const std::function<void()>& opening = nullptr);
    // A close that the running check holds: said on the status line, the check's open box closed,
    // its waits woken and its stand work cut short (the BDM job stopped).
    void TakeHeldClose(bool first);
    // The stop of the running check's stand work: a close of the window has been held.
    bool CloseCuts() const { return closeAsked.load(); }
    // The stand failure that ended a check, said in the stand's own sentence with its numbers, on the
    // status line as a warning.
    void TellStandFailed(const ORV_Exception& error);
    // The exchange log that the window's stand operations could not have ("Unable to create log."),
    // said once, in a box of the window's own (RunBox) under a hold of the close: once the window is up,
    // or at the start of a check that came first. A close meanwhile closes the box as its own button
    // does, and the window goes once the box has gone; the main window's messages keep what the box
    // said. The checks run on without the log.
    void SayLogRefused();
    // What the technician asked while the check's waits took no user input (they keep the windows
    // painted only), taken now while the check still holds a close: a close of the window system, of
    // the desktop or Escape among it is held as any other close meanwhile.
    void TakeInputOfTheWait();
    void HoldControls(bool hold);
    // A pause of the check on the stand's clock; stand work only.
    static void Wait(uint32_t ms);
    void AdvanceProgress(int step);
    // The status line while a dialog check sets the stand up (switching the supply's wiring takes
    // seconds, with every control held off and no dialog yet).
    static QString PreparingText();
    // The status line while a check puts the stand back after its verdict (the supply's wiring
    // again, seconds with every control held off).
    static QString RestoringText();
    // The status line while the CAN check waits for the bus to answer.
    static QString CanWaitText();
    // The status lines of the RS-485 check: while the sensor, just fed, starts (14 s), and while it
    // is asked, try by try (of kRonkAttempts).
    static QString RonkStartText();
    static QString RonkAttemptText(int attempt);
    static constexpr int kRonkAttempts = 5;
    // The status line while the BDM check's job reads the unit through the loader module.
    static QString BdmReadText();
    // The status lines of the cartridge check: while the cartridge, just fed, starts, and while it is
    // asked at its NodeID.
    static QString CartridgeStartText();
    static QString CartridgeAskText(int node);
    // The status line while the window's end waits for the exchange log's last lines.
    static QString LogWaitText();
    // The status line while a close waits for the running check.
    static QString CloseWaitText();
    // A row's check as its title names it.
    QString CheckTitle(uint number) const;
    // The line of a check's result for the main window's messages.
    static QString ResultLine(const QString& title, Outcome outcome);
    // The line for the main window's messages when a close ended the box of the log's refusal.
    static QString LogRefusedLine();
    // After a switch-off of the window's own: the problem of the record of a supply left on when it
    // says the unit may still be powered, else empty.
    static QString LeftPoweredProblem();

    // A check of rows 9 to 21: prepare, the technician's dialog, restore.
    enum class DialogKind { Input, Read, ReadWrite };
    struct DialogCheck {
        DialogKind kind;
        QStringList values;
        const char* unit;
        void (SelfTestDialog::*setSlot)(QString);
        void (SelfTestDialog::*getSlot)();
    };
    void RunDialogCheck(uint number, const Steps& prepare, const DialogCheck& dialog, const Steps& restore);
    // A set slot's stand work, queued behind the reading under way (RunOnStandLater); a stand error is
    // dropped. then, when given, runs on the window thread once it has been set.
    void SetOnStand(std::function<void()> setting, std::function<void()> then = nullptr);
    // A get slot's stand work, queued (RunOnStandLater); shown is called with what it read, unless a
    // close of the window cut it. A tick that comes while a reading is still queued or running reads
    // nothing more: readings never pile up before a click's work.
    void ReadOnStand(std::function<void()> reading, std::function<void()> shown);
    // What a reading of several bytes brought back from the stand.
    struct Reading {
        bool answered = false;
        int first = 0;
        int second = 0;
    };
    // The PWM meter's reading as shown: a signal that drops out is held for a few readings.
    void ShowPwm(const Reading& answer);
    // The technician's verdict: a box answered yes passes, no fails; closed without an answer (its
    // title bar, the desktop's close, Escape, the window's close) it gives no result.
    Outcome RunValueDialog(uint number, const DialogCheck& check);
    // The widest readings a get slot can show (in the program's language), for its dialog to make
    // room for before it opens.
    static QStringList LongestReadings(void (SelfTestDialog::*getSlot)());

    // The UART loop-back of the RS-232 and UART checks; true when the pattern came back unchanged.
    bool UartLoopBack(bool debugWhenPassed);
    // The cartridge check's failure when no answer came: the NodeID it asked.
    static QString CartridgeSilence(int node);
    // The RS-485 check's stand work: the sensor powered and asked five times, then cleanUp.
    Outcome RonkCheck(const Steps& cleanUp);
    // One request to the RONK sensor; true for a sound answer.
    bool RonkAttempt();
    // M1's serial port back to rest: slave mode and UART mode off.
    Steps SerialPortOff(bool uartModeToo);
    // The voltage between meter channels 0 and 1, 0 when the stand does not answer.
    double MeterVoltage(bool verbose);
    // The meters' wiring (power-load word and contacts) and its release with the supply off.
    Steps MeterWiring();
    Steps MeterRelease();

    Ui_SelfTestDialog* ui;
    uint8_t nodeId = 0;
    std::array<QLabel*, kLabelledChecks> resultLabels{};
    std::array<QLabel*, kChecks> statusIcons{};
    int supplyWiring = 0;
    // Held by the thread of a stand work for as long as it runs: the stand operations below, made,
    // used and ended by those threads only, are one work's at a time, and they change hands here.
    std::mutex standLock;
    std::unique_ptr<OperationORV> operation;
    // The operations while there are any, for a close to stop (AskStop) from the window thread while
    // a work runs: its turn-on and handler routines are cut by their own stop, not by the check's.
    OperationORV* stoppable = nullptr;
    std::mutex stoppableLock;
    // The modules of the operations while there are any.
    T_M2_PowerSupply* powerSupply = nullptr;
    T_M2_GatewayCAN* gateway = nullptr;
    T_M1_Module* m1 = nullptr;
    T_M4_Module* m4 = nullptr;
    T_M3_Module* m3 = nullptr;

    // The boxes a check has open, the last one on top (a set slot's warning opens over its verdict box).
    std::vector<QPointer<QDialog>> openBoxes;
    // The result the BDM worker reported for its job; -1 until it reports.
    int bdmResult = -1;
    // The BDM check's worker while it runs: a close stops its job.
    BdmThread* bdmWorker = nullptr;
    // A close of the window has been held during a check: its stand work is cut (read by the work's
    // threads, set on the window thread before the waits are woken).
    std::atomic<bool> closeAsked{false};
    // Live WholeWork scopes.
    int wholeWork = 0;
    // What the ended stand works waited through, and the watch of the one that runs (counted as it
    // goes), under their lock: read from the window thread while the work runs.
    mutable std::mutex watchLock;
    uint64_t standWaitedMs = 0;
    const StandClock::WaitWatch* runningWatch = nullptr;
    // While the undo of a check that a close cut runs (stand work only): TurnOff leaves its switch-off
    // to the one that follows.
    bool switchOffFollows = false;
    bool checkRunning = false;
    // The window's stand operations have no exchange log and the window has not said so yet.
    bool logRefusalUntold = false;
    // While the stand operations are being ended.
    bool ending = false;
    // A reading of a value box is queued or running.
    bool reading = false;
    // The window's stand work, one at a time in the order asked; first to go, once the window's end has
    // waited for it.
    windowthread::OrderedWork standWork;
};
