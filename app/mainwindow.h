#pragma once
// The program's home window: unit catalogue, connection to the unit, test selection and every launch.

#include "operations/unitidentity.h"
#include "platform/closerule.h"

#include <QColor>
#include <QDomDocument>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class ORVThread;
class QAction;
class QCheckBox;
class QCloseEvent;
class QProcess;
class QResource;
class SleepPreventer;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent);
    ~MainWindow() override;

    static constexpr int kTestButtonCount = 12;
    static constexpr int kOptionButtonCount = 5;

    // The checked states of the shown test and option buttons, in list order.
    QList<bool> GetTestSelection() const;
    QList<bool> GetOptionSelection() const;

    // Shows a tester's tests and options on the selection buttons, all tests chosen and no
    // option; names beyond the buttons are left out. The start buttons are the caller's.
    void ShowTesterLists(const QStringList& tests, const QStringList& options);

    // The first show sets the test column's size (see HoldTestColumnSize) and opens the window at
    // the least size its layout needs, within what its screen shows (see look::FitToRoom).
    void setVisible(bool visible) override;

protected:
    // Handed to the window's close rule (closeRule): the exit (RunExit) runs once the event is over,
    // and only its own close at its end passes.
    void closeEvent(QCloseEvent* event) override;

signals:
    // One command text for the stand worker thread.
    void main_send_command(const QString& command);

public slots:
    // One answer text of the stand worker thread. Taken by value, as a manual window takes its worker's
    // (StandartInfoDialog::dialog_in_data): the copy this window lets go after its last read orders the
    // stand thread's release of the text for the thread sanitizer.
    void main_in_data(QString answer);

private slots:
    // Stand connection (mainwindow_connection.cpp).
    void orv_thread_activate();
    void orv_thread_release();
    void orv_thread_suspend();
    void orv_thread_resume();
    void butConnectBlock_clicked();
    void butDisconnectBlock_clicked();
    void SupplyConfigurationChanged();
    void on_spinBox_voltage_valueChanged(int newvalue);
    void update_CAN_info();
    void ReadSettings();
    void WriteSettings();
    void on_SettingsAction_triggered();
    void ShowSearchProgress(int attempt, int attempts);
    void ShowIdentifyProgress(int nodeId, int attempt, int attempts);
    // A serial number other than the acquired one clears the NodeID, firmware and type (when the
    // acquisition gave it) that the acquisition showed.
    void SerialNumberChanged(const QString& serial);

    // Unit catalogue and test selection (mainwindow_catalogue.cpp).
    void PaintTestList(QAction* action);
    void ClearTestList();
    void InverseTestSelection();

    // Launching the other windows (mainwindow_launch.cpp).
    void ActivateManualDialog();
    void on_AutotestButton_clicked();
    void ActivateInfoDialog();
    void ActivateSelfTestDialog();
    void startCANLoader();
    void startBDMLoader();

    // Logs, reports and About (mainwindow_reports.cpp).
    void on_ErrorLogAction_triggered();
    void on_FullLogAction_triggered();
    void on_ShowTestReportsAction_triggered();
    void ShowAbout();

private:
    // The stand library named in the settings, or "" when the list or the entry is missing.
    QString ReadLibraryFileName();
    bool SetLibrary(const QString& fileName);
    // Closes the stand library and opens fileName (empty: none) painted, away from the window thread.
    static void SwapLibrary(const QString& fileName);
    void BuildUnitMenu();
    // Makes the test column as wide as the longest test or option name of any catalogue unit, and
    // as tall as a full list. Every unit's tester is made to read its names, so this waits until
    // the column is first shown or filled, and runs once.
    void HoldTestColumnSize();
    void RunExternalLoader(const QString& program);
    // The system asked to end the program while a loader program runs: the loader is asked to end, then
    // ended, and what it may have left on goes to the supply record for the end's switch-off.
    void EndLoaderForTheSystem(QProcess& loader);
    // How long a loader program asked to end (and then ended) is waited for, each.
    static constexpr int kLoaderAskedEndMs = 1000;

    // The stand worker thread's life, kept apart so that the connection logic does not depend on
    // how the thread is made: EnsureStandThread creates, connects and starts it (false when none
    // could be made), StopStandThread waits for it after its release command (painted, past its bound
    // saying so; ended by force only as the last resort, windowthread::LastResortMs later) and deletes it,
    // SuspendStandThread sets or clears its pause.
    // Whether the unit may still be powered afterwards is the supply record's answer.
    bool EnsureStandThread();
    void StopStandThread();
    // Deletes a stand thread that has ended, its exchange log closed with it.
    void DeleteEndedStandThread(ORVThread* thread);
    void SuspendStandThread(bool suspended);
    void SendStandCommand(const QString& command);
    // Switches the unit off with the stand operations of a thread whose stop had to be forced; the
    // thread is kept to try again while the supply record says the unit may still be powered.
    void SwitchOffAfterForcedStop();
    // Stops the stand thread after its release command (see StopStandThread) and shows how the
    // connection ended; the status bar says `doing` meanwhile (by default that the unit is being
    // switched off).
    void EndConnection(const QString& doing = QString());
    // The release of orv_thread_release, saying `doing` while it takes (see EndConnection).
    void ReleaseStandThread(const QString& doing);
    // The pause that lets the stand settle between two of its users, with the window painted; none once
    // the end is asked (EndAsked), which has no next user: a request during the pause ends it. Its
    // callers hold a close of the window meanwhile (see CloseHold), as they do for every wait below.
    void SettleStand();
    // Whether the program's end was asked (platform::EndAsked): the window's close, held or under way,
    // or the system's request, and the window's destruction after its close. Every wait of the window's
    // stand work asks it, and stops there.
    bool EndAsked() const;
    // At the end's request: a search of the connection is stopped where it stands, before it can switch
    // a supply on (the release that follows waits for its switch-off).
    void StopSearchForEnd();
    // The supply record's side of the window (mainwindow_leftonsupply.cpp).
    // Checked by every launch once the connection has ended (or paused, for a loader) and by Connect:
    // true, with the reason in red in the messages, while the supply record says the unit may still be
    // powered; tryFirst switches off what it holds first.
    bool RefuseWhileSupplyLeftOn(bool tryFirst);
    // The release before a launch that drives the stand itself; false (refused) while the unit may
    // still be powered.
    bool ReleaseForLaunch();
    // The loaders' pause of the stand thread, with what may still be on switched off first; false,
    // with the thread resumed, when the loader must not start (see RefuseWhileSupplyLeftOn).
    bool SuspendForLoader();
    // Switches off what the record holds: through a kept thread's fuller switch-off when there is one,
    // else its parts alone, away from the window thread (see RunSwitchOffPainted).
    void SwitchOffLeftOn();
    // Runs a switch-off away from the window thread, the window painted and saying so; its problem.
    QString RunSwitchOffPainted(const std::function<QString()>& switchOff);
    // Runs work away from the window thread, the window painted, its close held, and the status bar
    // saying so while an exchange log waits for another program's lock; what work returned.
    QString RunAwayPainted(const std::function<QString()>& work);
    // Whether the stand thread is paused and touches its stand operations no more (see SuspendStandThread).
    bool StandThreadParked() const;
    // How an end of the connection shows: the unit off, or the record's problem in red and the unit
    // not shown off.
    void ShowEndOfConnection();
    // After a switch-off was tried: the record's problem in red while it stands, or, when the messages
    // last said so, that the unit is switched off now.
    void SayRecordAfterSwitchOff();
    void SayLeftOn();
    // After a launched window has gone (it switched the unit off itself): the record in red when it stands.
    void TakeSupplyRecordAfterWindow();
    // The exit's question while the unit may still be powered; false when the technician stays.
    bool ConfirmExitLeftOn();
    // At the start: what the program's last run ended with still on (the record kept on disk), said in
    // red and shown as the supply left on, until a switch-off goes through or the technician confirms
    // the stand off (AskStandOffAfterEarlierEnd).
    void SayEarlierEndLeftOn();
    // After Disconnect tried the switch-off of what the last run left on and it did not go through:
    // the technician may confirm that the supply is off at the stand, which ends the record.
    void AskStandOffAfterEarlierEnd();
    // Closes every window it launched that is open (manual, automatic test, self test, module info,
    // firmware loaders) as its own close does, each asking what it asks and ending what it ends.
    void CloseLaunchedWindows();
    // A close held while a wait of the window runs or a modal window blocks it: the windows it
    // launched are closed meanwhile (queued, so that no close event turns their event loops), and the
    // messages say once that the program closes when the wait is over.
    void TellCloseHeld(bool first);
    // What a held close waits for, in the technician's words (once each), and the words; empty when
    // nothing holds it any more.
    void SayWhatTheCloseWaitsFor(int looks);
    // settled: false while a launched window's close is still on its way (the text is then empty).
    QString CloseWaitText(bool* settled) const;
    // The rules of the launched windows up.
    QList<const platform::CloseRule*> LaunchedRules() const;
    static QString WindowWaitedForText(const QWidget& window);
    // The connection's stand operations have no exchange log ("Unable to create log."): said in a box of
    // this window under a hold of its close; a close meanwhile (its title bar, the desktop's) closes the
    // box as its own button does, the messages keep what it said, and the program closes after it.
    void SayLogRefused();
    // The exit, the window's end under its close rule: the connection ended, what it left on tried once
    // more and, when the unit's supply still cannot be switched off, the technician asked before the
    // program closes (the event log then says it was left powered). False when the answer was No.
    bool RunExit();
    // While it lives, a close of this window is held (see platform::CloseRule::Hold): every wait of the
    // window thread that turns an event loop has one.
    struct CloseHold {
        explicit CloseHold(MainWindow* window);
        platform::CloseRule::Hold hold;
    };
    // Notes once, in the messages and in the event log, that the program ends with the unit's supply
    // not switched off.
    void LogSupplyLeftOn();

    // Reads the test and option names of the unit's automatic tester; false when the unit type
    // has no automatic test.
    bool ReadTesterLists(const QString& unitName, const QString& serial, const QString& nodeId,
                         QStringList* tests, QStringList* options);
    // Opens the unit's manual test window modally; false when no window exists for the name.
    bool RunManualWindow(uint deviceNumber, uint serial, uint nodeId, const QString& unitName);
    // The launch's end, once its node is settled: the connection given up, the window run on the node.
    void OpenManualWindow(const QString& unitName, const QString& serial, uint nodeId);
    // The manual window of an acquired node opens only on the serial number's own unit: the node goes
    // to a connection that confirms it for the serial number, or searches the serial number, as a run
    // does (StartAcquisition). The window then opens on the node the unit answered at; with the reason
    // in the messages and the connection ended, none opens when no unit answered as itself or the
    // unit named another type. onlyThere: the node was typed or given at the prompt, and the window
    // opens only when the unit answers at that node (else the reason is said and none opens).
    void ConfirmNodeForManualWindow(const QString& unitName, const QString& serial, uint nodeId, bool onlyThere);
    // Paints each test button's mark of its status (0 passed, 1 failed, else none); a button beyond the
    // list has none.
    void ShowTestMarks(const QList<int>& statuses);
    // Runs the automatic test window and fills the statuses of the tests it ran.
    // cancelled: the run was stopped by the window's close before its end.
    void RunAutomaticTest(const QString& firmware, const QList<bool>& tests, const QList<bool>& options,
                          bool* ranTester, QList<int>* statuses, bool* cancelled);
    void RunSelfTestWindow();
    // Every launched window opens here, and only while no close of this window is held (a close
    // that came while the launch read or searched: the program ends instead) and the system has not
    // asked the program to end; false when it did not open.
    bool RunLaunched(QDialog& window);
    // Whether a launch must open nothing any more (see RunLaunched): also the loader programs' start.
    bool LaunchRefusedByClose();
    void RunBuiltInLoader(bool canLoader);

    // The NodeID field and whose node it shows (see nodeOrigin): acquiredSerial is the serial number
    // whose acquisition found it, empty for a text that belongs to no acquisition.
    void ShowNodeId(const QString& text, const QString& acquiredSerial);
    // Checked by both launches before anything is asked or released: true, with the reason in the
    // messages, when the NodeID field holds something that is no node id (outside 1 to 127).
    bool RefuseNodeField();
    // The field's node id while it is the node the acquisition of this serial number found; else 0.
    // The one rule for what a run and the firmware loaders are handed with that serial number.
    uint AcquiredNodeId(const QString& serial) const;
    // The firmware version the acquisition read for the unit with this serial number, as its field
    // shows it; "unknown" when none was read for it (another serial number's, none, or unreadable).
    QString AcquiredVersion(const QString& serial) const;
    // The node id a manual window of the unit with this serial number addresses when no acquisition
    // of it found one (that one is confirmed first, ConfirmNodeForManualWindow): one the technician
    // gave; a node the window itself put there for another unit or from the settings is asked for
    // again when the unit needs one (the prompt offers no node acquired for another serial number).
    // False when the technician cancelled the question.
    bool ManualNodeId(const QString& unitName, const QString& serial, uint* node);
    // Asks for the NodeID (1 to 127) and shows the answer in the field; false on cancel.
    bool AskNodeId(const QString& question, int offered);
    // What the NodeID prompt offers when it knows no node of the unit.
    static constexpr int kOfferedNodeId = 50;

    // Tells the technician that a window of a subsystem is not part of this build.
    void ShowNotInThisBuild(const QString& text);
    // Asks for a missing serial number; false when the technician gave none.
    bool AskSerialNumberIfEmpty();
    // Connects the unit of the serial number field as Connect does, a node other than 0 confirmed
    // before it is searched; false when no search began.
    bool StartAcquisition(uint nodeId);
    // Asked by every search of this window before it sets any voltage: when the last search of this
    // serial number identified a unit (identifiedNames) whose supply range (FindSupplyRange) does not
    // hold the voltage box's value, the technician is asked, "No" the default and the safe answer.
    // False when the search must not begin (No, or a close that came while it was asked).
    bool ConfirmVoltageForFoundUnit();
    void ShowStatusPicture(const QString& resource);
    // The exchange log's writers' word that the log is not being written, in red among the messages.
    void FollowLogWrites();
    // In the pane's own colour unless another is given.
    void LogMessage(const QString& text, const QColor& colour = QColor());
    void LogUnlessEmpty(const QString& text);
    // "Start tests" needs a listed tester, both launches a unit name that is no placeholder, and
    // neither may start while a connection search runs.
    void UpdateLaunchButtons();
    // A new connection makes the fields and messages of the previous unit stale; the identifications
    // (identifiedNames) are kept until the connection answers.
    void ClearUnitFields();
    // Ends the acquisition whose NodeID and firmware the fields show, as Disconnect does, and
    // clears them; the serial number stays. The status bar says why while the unit is switched off:
    // chosenName was chosen in the unit menu.
    void EndIdentification(const QString& chosenName);
    // Why neither launch may test the unit of this serial number as unitName: the unit identified
    // itself as another type, and must be acquired again first. Empty when nothing contradicts it.
    QString ContradictedIdentification(const QString& unitName, const QString& serial) const;
    // Whether a unit that named itself so (as read, "" for no name) may not be tested as the unit name.
    static bool IdentificationContradicts(const QString& unitName, const QString& identified);
    // Checked by each launch with the serial number and type it is about to use, after its prompts
    // (an empty serial field greys nothing, but its prompt may give an identified serial number):
    // true, with the reason in the messages, when the launch must not run.
    bool RefuseContradictedLaunch(const QString& unitName, const QString& serial);
    void GreyOldMessages();
    // Shows, once per library, why the stand library could not be loaded.
    void ReportLibraryProblem();
    void EndSearch();
    // Shows that no connection of this window holds the unit any more and its supply is off: no
    // reading, Connect offered, Disconnect greyed, the closed CAN picture; a search that was still
    // running is said to have stopped.
    void ShowConnectionEnded();
    // An ended connection whose unit may still be supplied (its switch-off failed): neither connected
    // nor off (the block picture, no reading unless a connection still reads it), Connect and
    // Disconnect offered; a stopped search is said as above.
    void ShowSupplyLeftOn();
    // The connection switched the unit's supply off (volts outside the unit's range).
    void ShowSupplySwitchedOff();
    // The part of both that does not depend on the supply: the busy indicator stopped, the search ended.
    void SayConnectionEnded();

    Ui::MainWindow* ui;
    SleepPreventer* sleepPreventer = nullptr;
    QTimer busyTimer;
    QDomDocument catalogue;
    QString libraryFileName;
    // Why the library named in the settings could not be loaded; empty when it was.
    QString libraryProblem;
    bool libraryProblemShown = false;
    bool testColumnHeld = false;
    bool openingSizeSet = false;
    // True from Connect until the thread answers the connection.
    bool searching = false;
    // A stand module failed during the running or last search (its error answer came before the
    // reply): the reply's "no unit" or "name unread" is not the unit's, and is not said.
    bool searchStandFailed = false;
    // The connection switched the unit's supply off during the running search (its word came before
    // the reply): the reply's unit is shown off.
    bool searchSwitchedOff = false;
    // The serial number the running or last search looks for; the field may be edited meanwhile,
    // and the search's answer belongs to this one. The shown identification (shownIdentification)
    // is this serial number's.
    QString searchedSerial;
    // The unit of the last connection's answer (none before the first, or after a search that ended
    // without one, see ConfirmNodeForManualWindow).
    std::optional<UnitIdentity> searchAnswer;
    // True while the stand thread is being released: its last answers are no longer wanted.
    bool releasing = false;
    // The stand thread was told to stop at the end's request: what it answers still belongs to a
    // connection being ended (its search's reply, a stop's "no unit"), as during a release.
    bool stoppedForEnd = false;
    // The window's close: the exit after the event, a close held by the window's waits (CloseHold).
    std::unique_ptr<platform::CloseRule> closeRule;
    // SayLogRefused's box while it is up.
    QPointer<QMessageBox> logRefusalBox;
    // What the technician was last told that a held close waits for.
    QString closeWaitSaid;
    bool leftOnLogged = false;
    // The exit ran to its end for the system's request (RunExit): the stand is released, what was left
    // on tried once more, just now.
    bool exitRan = false;
    // The window is being destroyed: the program ends, whichever way its close went.
    bool going = false;
    // The messages last said that the unit may still be powered: a switch-off that goes through is
    // said once after it.
    bool leftOnSaid = false;
    bool testerListed = false;
    bool powered = false;
    // The name each acquired unit gave itself, by the value of its serial number ("01001" is unit
    // 1001): the last answer of a search for that serial number. A search for another serial number
    // leaves it; only a new answer for the same one replaces it, or forgets it when no unit answered.
    // An acquisition stopped before its answer leaves every one as it was.
    QMap<quint32, QString> identifiedNames;
    // The NodeID field's text as this window last put it there, and the serial number whose
    // acquisition found that node (empty: restored from the settings, or the node of a reply whose
    // name could not be read). A field whose text differs holds what the technician gave (the NodeID
    // prompt) or cleared.
    struct NodeFieldOrigin {
        QString text;
        QString acquiredSerial;
    };
    NodeFieldOrigin nodeOrigin;
    // The name of the acquisition answer whose NodeID and firmware the fields show ("--" when no
    // unit answered); empty when the fields show none.
    QString shownIdentification;
    // The serial number whose acquisition the NodeID, firmware and type fields show (the searched one
    // of the last answer); empty when they show none, or once the serial number was changed.
    QString acquiredSerial;
    // The type field's text as the acquisition's answer put it there (what the unit said of itself,
    // "--" unread); empty once a type was chosen in the menu or the fields were cleared.
    QString acquiredName;
    ORVThread* standThread = nullptr;
    // The ended stand thread of a stop that had to be forced, kept while the supply record says the
    // unit may still be powered: its fuller switch-off is tried again at each later end.
    ORVThread* forcedThread = nullptr;
    QResource* aboutResource = nullptr;
    QCheckBox* testButtons[kTestButtonCount] = {};
    QCheckBox* optionButtons[kOptionButtonCount] = {};
    // The busy indicator's picture, a quarter turn further at every tick.
    QPixmap busyPicture;
};
