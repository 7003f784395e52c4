// The main window reads the one record of a supply that may still feed the unit after every end,
// whatever ran it (an automatic run stopped by force and the CAN loader's power cycle among them): with
// the supply refusing every command (the power cycle's switch-off alone, and every command after the
// job), each end leaves the record set, the messages say so in red, the unit is not shown off, every
// launch and Connect try the switch-off first and are refused, and the exit asks. Once the supply
// answers again, one switch-off clears the record and the launches open. And a close of the main
// window that comes while it waits (a loader's pause, a manual window switching off) is held until the
// wait is over: no crash, and the program ends only after the switch-off.
//
// The forced stop's row waits out the automatic window's wait for its run: 10 s of real time.

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "framework/autotestdialog.h"
#include "framework/autotester.h"
#include "platform/windowthread.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangetold.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"

#include <QAction>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

const char kRefused[] = "The unit's supply could not be switched off.";
const char kTryAgain[] = "Press Disconnect to try again.";
const char kNotStarted[] = "Not started: nothing is started on a unit whose supply could not be switched off.";
const char kExitQuestion[] = "Close the program anyway?";
const char kLeftOnAtExit[] = "The program ends with the unit's supply not switched off";
const char kCancelled[] = "The test was cancelled; the unit is switched off.";

// Every end after which the main window takes the record.
enum class End {
    Disconnect,
    UnitMenu,
    ReleaseBeforeLaunch,
    StoppedSearch,
    ManualClose,
    ManualOff,
    AutoEnd,
    AutoCancel,
    AutoForcedStop,
    SelfTest,
    Exit,
};

// Every launch, by its button or menu entry.
const char* const kLaunches[] = {"pushButton_manual", "AutotestButton", "actionORV_module_info",
                                 "actionORV_self_test", "actionCANLoader", "actionBDMLoader"};

// The module whose exchange the automatic run is held in, the gateway (the run reads the unit through
// it once the unit is fed): not the supply, whose refusals the forced stop's switch-off is to meet.
constexpr int kHeldModule = 1;
const char kForcedStopRow[] = "the automatic run's forced stop";
// The supply's command that switches channels off.
constexpr int kSwitchOff = 0x21;

void RefuseEverySupplyCommand()
{
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
}

// Sets its faults in the very exchange that feeds the unit after it was unfed, in that exchange's own
// thread: they meet the exchanges that follow it whatever the machine's load. Set from the window
// thread once it saw the volts, they could come after the run had switched the unit off again, and
// find nothing to refuse. A unit fed already as it is made (the main window's connection) waits for
// the next feed.
class WhenFed
{
public:
    explicit WhenFed(void (*faults)())
    {
        set.store(false);
        sawUnfed.store(testsupport::SupplyFeedsNothing());
        armed.store(faults);
        StandSim_SetExchangeHook(&WhenFed::AfterExchange, nullptr);
    }
    ~WhenFed() { StandSim_SetExchangeHook(nullptr, nullptr); }
    bool AwaitSet() const
    {
        // A hang's bound only.
        return QTest::qWaitFor([] { return set.load(); }, 60000);
    }

private:
    static void AfterExchange(void*)
    {
        if (set.load())
            return;
        if (testsupport::SupplyFeedsNothing()) {
            sawUnfed.store(true);
            return;
        }
        if (!sawUnfed.load())
            return;
        if (void (*const faults)() = armed.exchange(nullptr)) {
            faults();
            set.store(true);
        }
    }
    static inline std::atomic<void (*)()> armed{nullptr};
    static inline std::atomic<bool> sawUnfed{false};
    static inline std::atomic<bool> set{false};
};

} // namespace

class TestSupplyRecordEnds : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // The forced stop's row, as long as the rest of its table, is a share's group of its own.
        const bool forcedStop = QByteArray(QTest::currentTestFunction()) == "everyEndLeavesTheRecordToTheMainWindow"
                                && QByteArray(QTest::currentDataTag()) == kForcedStopRow;
        if (forcedStop ? !testsupport::InThisShard(testsupport::FunctionGroupCount(*this))
                       : !testsupport::CurrentFunctionInThisShard(*this))
            QSKIP("another share's");
        OpenIn(work);
    }
    void cleanup() { CloseAndSwitchOff(); }

    void everyEndLeavesTheRecordToTheMainWindow_data();
    void everyEndLeavesTheRecordToTheMainWindow();
    void theLoadersLeaveTheRecordToTheMainWindow_data();
    void theLoadersLeaveTheRecordToTheMainWindow();
    void eachLaunchTriesTheSwitchOffFirst_data();
    void eachLaunchTriesTheSwitchOffFirst();
    void aCloseDuringALaunchComesAfterIt_data();
    void aCloseDuringALaunchComesAfterIt();
    void aCloseDuringConnectsSwitchOffComesAfterIt();
    void aCloseDuringALibrarySwitchComesAfterIt();
    void aCloseDuringALoadersPauseIsHeld();
    void aCloseDuringAManualWindowsSwitchOffWaitsForIt();
    void aCancelledRunEndsItsMessages();

private:
    // Runs the end with the supply refusing every command from the moment the end begins.
    void RunEnd(End end);
    // What the main window shows while the record stands, and what it refuses.
    void VerifyRecordTaken(const char* row);
    // With the supply answering again, one Disconnect clears the record and shows the unit off.
    void VerifyOneSwitchOffClears();
    // Disconnect with the supply refusing leaves the record; then the supply answers again, its next
    // command late. hits: the faults hit before that command.
    void LeaveTheRecordThenAnswerLate(int* hits)
    {
        window->show();
        Connect();
        RefuseEverySupplyCommand();
        Button("DisconnectButton")->click();
        QVERIFY(supplyrecord::LeftOn());
        StandSim_ClearFaults();
        *hits = StandSim_FaultHits();
        StandSim_InjectFault(kSupply, -1, StandSimFaultDelay, testsupport::StandDelayLasting(1000), 1);
    }

    QTemporaryDir work;
};

void TestSupplyRecordEnds::RunEnd(End end)
{
    // A window of another end: once it feeds the unit, the supply refuses, and its own end runs into it.
    const auto refuseInside = [](const std::function<void(QWidget*)>& powerOn, const std::function<void(QWidget*)>& act) {
        return [powerOn, act](QWidget* modal) {
            const WhenFed refused(&RefuseEverySupplyCommand);
            if (powerOn)
                powerOn(modal);
            if (refused.AwaitSet() && act)
                act(modal);
        };
    };
    switch (end) {
    case End::Disconnect:
        Connect();
        RefuseEverySupplyCommand();
        Button("DisconnectButton")->click();
        break;
    case End::UnitMenu:
        Connect();
        RefuseEverySupplyCommand();
        Choose(QStringLiteral("BHUMRA3"));
        break;
    case End::ReleaseBeforeLaunch: {
        Connect();
        RefuseEverySupplyCommand();
        ModalWatch watch;
        Button("pushButton_manual")->click();
        QVERIFY2(watch.windows.isEmpty(), qPrintable(watch.windows.join(' ')));
        QVERIFY2(Messages().contains(QLatin1String(kNotStarted)), qPrintable(Messages()));
        break;
    }
    case End::StoppedSearch:
        // No unit answers this serial number: the search runs until it is stopped.
        Field("lineEdit_serialNumber")->setText(QStringLiteral("4242"));
        Button("butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(StatusText().contains(QLatin1String("4242")) && SuppliedOnChannel1(), 20000);
        RefuseEverySupplyCommand();
        Button("DisconnectButton")->click();
        QVERIFY2(Messages().contains(QLatin1String("The search for the unit with serial number 4242 was stopped.")),
                 qPrintable(Messages()));
        break;
    case End::ManualClose:
    case End::ManualOff: {
        Connect();
        const bool off = end == End::ManualOff;
        const auto click = [](QWidget* modal, const char* name) {
            if (auto* radio = modal->findChild<QRadioButton*>(QLatin1String(name)))
                radio->click();
        };
        ModalWatch watch(QMessageBox::No, refuseInside([click](QWidget* modal) { click(modal, "radio_turn_on"); },
                                                       [off, click](QWidget* modal) {
                                                           // Its own "ВЫКЛ", the supply refusing, before its close.
                                                           if (off)
                                                               click(modal, "radio_turn_off");
                                                       }));
        Button("pushButton_manual")->click();
        QCOMPARE(watch.windows, QStringList{QStringLiteral("DialogBGARN")});
        break;
    }
    case End::AutoEnd:
    case End::AutoCancel: {
        Connect();
        const bool toTheEnd = end == End::AutoEnd;
        // Armed before the run starts, not once its window is seen: the run may feed the unit before the
        // test's look at its window comes (a loaded machine), and the refusal would then wait for a
        // feeding that never comes again. It comes at the run's feeding after the launch's release.
        const WhenFed refused(&RefuseEverySupplyCommand);
        ModalWatch watch(QMessageBox::No, [toTheEnd, &refused](QWidget* modal) {
            if (!refused.AwaitSet())
                return;
            auto* run = qobject_cast<AutoTestDialog*>(modal);
            if (toTheEnd && run != nullptr && run->Tester() != nullptr)
                static_cast<void>(QTest::qWaitFor([run] { return !run->Tester()->isRunning(); }, 60000));
        });
        Button("AutotestButton")->click();
        QCOMPARE(watch.windows, QStringList{QStringLiteral("AutoTestDialog")});
        break;
    }
    case End::AutoForcedStop: {
        Connect();
        // The run feeds the unit, then hangs in an exchange with another module for longer than the
        // window waits for its end: the close stops it by force and switches the unit off itself, with
        // the supply refusing.
        const WhenFed hold([] {
            StandSim_InjectFault(kHeldModule, -1, StandSimFaultDelay, testsupport::StandDelayLasting(60000), 1);
        });
        const int hitsBefore = StandSim_FaultHits();
        bool held = false;
        // From the close on, the window thread keeps turning while the run is still held in its
        // exchange: its stop asked, not ended yet (the wait, the forced stop and its switch-off leave
        // the windows painted).
        QPointer<AutoTestDialog> run;
        int turnsWhileHeld = 0;
        QTimer turns;
        connect(&turns, &QTimer::timeout, [&run, &turnsWhileHeld] {
            GenericAutotester* tester = run != nullptr ? run->Tester() : nullptr;
            if (tester != nullptr && tester->IsCancelled() && tester->isRunning())
                ++turnsWhileHeld;
        });
        ModalWatch watch(QMessageBox::No, [&held, &turns, &run, &hold, hitsBefore](QWidget* modal) {
            held = hold.AwaitSet() && QTest::qWaitFor([hitsBefore] { return StandSim_FaultHits() > hitsBefore; }, 20000);
            if (!held)
                return;
            RefuseEverySupplyCommand();
            run = qobject_cast<AutoTestDialog*>(modal);
            turns.start(1);
        });
        QTest::ignoreMessage(QtWarningMsg, "AUTOTESTER: thread stop error - termination forced.");
        // The window waits on past the stop's bound for a run still going; its last resort, which
        // this run's held exchange reaches, shortened.
        const unsigned long lastResort = GenericAutotester::StopLastResortMs();
        GenericAutotester::SetStopLastResortMs(1000);
        const auto restore = qScopeGuard([lastResort] { GenericAutotester::SetStopLastResortMs(lastResort); });
        Button("AutotestButton")->click();
        turns.stop();
        QCOMPARE(watch.windows, QStringList{QStringLiteral("AutoTestDialog")});
        QVERIFY2(held, "the run fed the unit but never reached the held exchange");
        QVERIFY2(turnsWhileHeld >= 1, "the window thread took no turn while the stopped run was held");
        break;
    }
    case End::SelfTest: {
        // The self test's own switch-off goes through the supply module, as this one does: channel 1
        // fed, then switched off with the supply refusing.
        auto supply = [] {
            windowthread::AllowWait allow("the test's own supply, made as another program's would be");
            return std::make_shared<T_M2_PowerSupply>();
        }();
        ModalWatch watch(QMessageBox::No, refuseInside(
                                              [supply](QWidget*) {
                                                  windowthread::AllowWait allow("the test's own supply, fed as another program would");
                                                  supply->SetChannelValues(T_M2_PowerSupply::Voltage, 1, 1, 1200, 0, 0, 0, 0);
                                                  supply->SwitchChannels(1, supplyrecord::Channel1);
                                              },
                                              [supply](QWidget*) {
                                                  windowthread::AllowWait allow("the test's own supply, refusing as another program's would");
                                                  try {
                                                      supply->SetChannelValues(T_M2_PowerSupply::Voltage, 1, 1, 0, 0, 0, 0, 0);
                                                  } catch (const ORV_Exception&) {
                                                  }
                                              }));
        Launch("actionORV_self_test");
        QCOMPARE(watch.windows, QStringList{QStringLiteral("SelfTestDialog")});
        break;
    }
    case End::Exit: {
        Connect();
        RefuseEverySupplyCommand();
        ModalWatch watch(QMessageBox::No);
        QVERIFY(!CloseAndAwaitExit(window.get(), watch));
        QVERIFY2(watch.boxes.size() == 1 && watch.boxes.first().contains(QLatin1String(kExitQuestion)),
                 qPrintable(watch.boxes.join(" / ")));
        break;
    }
    }
}

void TestSupplyRecordEnds::VerifyRecordTaken(const char* row)
{
    QVERIFY2(supplyrecord::LeftOn(), row);
    // One red line: the switch-off failed, with the record's problem, and how to try again.
    const QString problem = supplyrecord::Current().problem;
    QVERIFY2(!problem.isEmpty(), row);
    // A stand error's numbers come after the stand's sentence of who failed.
    const QString who = problem.startsWith(QLatin1String("Error status"))
                            ? QStringLiteral("The stand failed, not the unit: its module Power supply (M2) (address 3) ")
                            : QString();
    QVERIFY2(Messages().contains(QLatin1String(kRefused) + QLatin1Char(' ') + who), qPrintable(Messages()));
    QVERIFY2(Messages().contains(problem), qPrintable(Messages()));
    QVERIFY2(Messages().contains(QLatin1String(kTryAgain)), qPrintable(Messages()));
    QCOMPARE(LineColour(QLatin1String(kRefused)), QColor(Qt::red));
    QVERIFY2(CanPicture() != QStringLiteral(":/img/Close.png"), row);
    QVERIFY(Button("DisconnectButton")->isEnabled());

    // Every launch and Connect: tried, refused, nothing opened, nothing searched.
    ModalWatch watch;
    for (const char* launch : kLaunches) {
        if (auto* button = window->findChild<QPushButton*>(QLatin1String(launch)); button && !button->isEnabled())
            continue;
        const int before = Messages().size();
        Launch(launch);
        const QString said = Messages().mid(before);
        QVERIFY2(said.contains(QLatin1String(kNotStarted)), qPrintable(QStringLiteral("%1, %2: %3").arg(row, launch, said)));
    }
    const int before = Messages().size();
    Button("butConnectBlock")->click();
    QVERIFY2(Messages().mid(before).contains(QLatin1String(kNotStarted)), qPrintable(Messages().mid(before)));
    QCOMPARE(StatusText(), QString());
    QVERIFY2(watch.windows.isEmpty(), qPrintable(QStringLiteral("%1 opened %2").arg(row, watch.windows.join(' '))));
    QCOMPARE(LineColour(QLatin1String(kNotStarted)), QColor(Qt::red));
    QVERIFY2(supplyrecord::LeftOn(), row);
}

void TestSupplyRecordEnds::VerifyOneSwitchOffClears()
{
    StandSim_ClearFaults();
    Button("DisconnectButton")->click();
    QVERIFY2(!supplyrecord::LeftOn(), qPrintable(supplyrecord::Current().problem));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
    QCOMPARE(Field("lineEdit_amper")->text(), QString());
    // The launches open again.
    ModalWatch watch;
    Launch("actionORV_module_info");
    QCOMPARE(watch.windows, QStringList{QStringLiteral("ORVInfoDialog")});
}

void TestSupplyRecordEnds::everyEndLeavesTheRecordToTheMainWindow_data()
{
    QTest::addColumn<int>("end");
    QTest::newRow("Disconnect") << int(End::Disconnect);
    QTest::newRow("a unit-menu choice") << int(End::UnitMenu);
    QTest::newRow("the release before a launch") << int(End::ReleaseBeforeLaunch);
    QTest::newRow("a stopped search") << int(End::StoppedSearch);
    QTest::newRow("a manual window's close") << int(End::ManualClose);
    QTest::newRow("a manual window's ВЫКЛ") << int(End::ManualOff);
    QTest::newRow("the automatic run's end") << int(End::AutoEnd);
    QTest::newRow("the automatic run's cancel") << int(End::AutoCancel);
    QTest::newRow(kForcedStopRow) << int(End::AutoForcedStop);
    QTest::newRow("the self test") << int(End::SelfTest);
    QTest::newRow("the exit") << int(End::Exit);
}

void TestSupplyRecordEnds::everyEndLeavesTheRecordToTheMainWindow()
{
    QFETCH(int, end);
    if (End(end) == End::AutoForcedStop) {
        if (const char* why = testsupport::ThreadTerminationUnsupported())
            QSKIP(why);
    }
    window->show();
    RunEnd(End(end));
    if (QTest::currentTestFailed())
        return;
    VerifyRecordTaken(QTest::currentDataTag());
    if (QTest::currentTestFailed())
        return;
    if (End(end) == End::Exit) {
        // Answered Yes, the program ends and its event log says it left the unit powered.
        ModalWatch watch(QMessageBox::Yes);
        QVERIFY(CloseAndAwaitExit(window.get(), watch));
        QVERIFY2(watch.boxes.size() == 1 && watch.boxes.first().contains(QLatin1String(kExitQuestion)),
                 qPrintable(watch.boxes.join(" / ")));
        // The question and the event log's line say the stand's failure in its sentence.
        const QString who = QStringLiteral("The stand failed, not the unit: its module Power supply (M2) (address 3)");
        QVERIFY2(watch.boxes.first().contains(who), qPrintable(watch.boxes.first()));
        window.reset();
        QVERIFY2(EventLog().contains(QLatin1String(kLeftOnAtExit) + QStringLiteral(" (") + who),
                 qPrintable(EventLog().right(2000)));
        return;
    }
    // Declined, the exit stays.
    {
        ModalWatch watch(QMessageBox::No);
        QVERIFY(!CloseAndAwaitExit(window.get(), watch));
        QVERIFY(window->isVisible());
        QCOMPARE(watch.boxes.size(), 1);
    }
    VerifyOneSwitchOffClears();
}

void TestSupplyRecordEnds::theLoadersLeaveTheRecordToTheMainWindow_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("how");
    QTest::newRow("the BDM loader's close") << QStringLiteral("actionBDMLoader") << QStringLiteral("close");
    QTest::newRow("the BDM loader's untick") << QStringLiteral("actionBDMLoader") << QStringLiteral("untick");
    QTest::newRow("the CAN loader's power cycle") << QStringLiteral("actionCANLoader") << QStringLiteral("power cycle");
}

void TestSupplyRecordEnds::theLoadersLeaveTheRecordToTheMainWindow()
{
    QFETCH(QString, loader);
    QFETCH(QString, how);
    window->show();
    const bool cycle = how == QLatin1String("power cycle");
    if (cycle) {
        // The cycle switches off the channel that feeds the unit: the connection's, paused for the loader.
        Connect();
    } else {
        Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
        Field("lineEdit_nodeID")->setText(QStringLiteral("11"));
    }
    int leftByTheJob = -1;
    auto watch = std::make_unique<ModalWatch>(QMessageBox::No, [how, cycle, &leftByTheJob](QWidget* modal) {
        if (cycle) {
            // A job with the power cycle: the supply reads and sets as ever, only its switch-off is
            // refused; from there on it refuses every command.
            auto* onOff = modal->findChild<QCheckBox*>(QStringLiteral("checkBoxOnOff"));
            auto* read = modal->findChild<QPushButton*>(QStringLiteral("pushButton_ReadSerial"));
            if (onOff == nullptr || read == nullptr)
                return;
            onOff->setChecked(true);
            StandSim_InjectFault(kSupply, kSwitchOff, StandSimFaultStatus, 1, -1);
            read->click();
            leftByTheJob = supplyrecord::Current().parts;
            RefuseEverySupplyCommand();
            return;
        }
        // The BDM supply on, then off (by its box, or by the close) with the supply refusing.
        auto* onBdm = modal->findChild<QCheckBox*>(QStringLiteral("checkBox_OnBDM"));
        if (onBdm == nullptr)
            return;
        onBdm->setChecked(true);
        RefuseEverySupplyCommand();
        if (how == QLatin1String("untick"))
            onBdm->setChecked(false);
    });
    Launch(qPrintable(loader));
    QCOMPARE(watch->windows.size(), 1);
    // Gone with the loader: the checks below watch with their own, and two watches alive race each
    // other for the next window (the module info's, which the window thread, painted while it reads,
    // opens as soon as it has read).
    watch.reset();
    // The cycle's own switch-off is what left the channel in the record, not the close after it.
    if (cycle)
        QCOMPARE(leftByTheJob, int(supplyrecord::Channel1));
    VerifyRecordTaken(QTest::currentDataTag());
    if (QTest::currentTestFailed())
        return;
    VerifyOneSwitchOffClears();
}

void TestSupplyRecordEnds::eachLaunchTriesTheSwitchOffFirst_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<QString>("opens");
    QTest::newRow("Ручной режим") << QStringLiteral("pushButton_manual") << QStringLiteral("DialogBGARN");
    QTest::newRow("module info") << QStringLiteral("actionORV_module_info") << QStringLiteral("ORVInfoDialog");
    QTest::newRow("self test") << QStringLiteral("actionORV_self_test") << QStringLiteral("SelfTestDialog");
    QTest::newRow("CAN loader") << QStringLiteral("actionCANLoader") << QStringLiteral("DialogCAN");
    QTest::newRow("BDM loader") << QStringLiteral("actionBDMLoader") << QStringLiteral("DialogBDM");
    QTest::newRow("Connect") << QStringLiteral("butConnectBlock") << QString();
}

void TestSupplyRecordEnds::eachLaunchTriesTheSwitchOffFirst()
{
    QFETCH(QString, launch);
    QFETCH(QString, opens);
    // The launch switches off first, the window painted and saying so; then it opens.
    int hits = 0;
    LeaveTheRecordThenAnswerLate(&hits);
    QString said;
    // Read while the late switch-off's exchange is under way, told by the stand as it takes it.
    const testsupport::ExchangeTold told([&] { said = StatusText(); });
    ModalWatch watch;
    Launch(qPrintable(launch));
    QCOMPARE(said, QStringLiteral("Switching the unit off..."));
    QVERIFY2(!supplyrecord::LeftOn(), qPrintable(supplyrecord::Current().problem));
    QVERIFY2(!Messages().contains(QLatin1String(kNotStarted)), qPrintable(Messages()));
    if (opens.isEmpty()) {
        // Connect goes ahead once the supply is off: the unit answers.
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 20000);
        QCOMPARE(CanPicture(), QStringLiteral(":/img/tick_32.png"));
    } else {
        QCOMPARE(watch.windows, QStringList{opens});
    }
}

void TestSupplyRecordEnds::aCloseDuringALaunchComesAfterIt_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<QString>("opens");
    QTest::newRow("Ручной режим") << QStringLiteral("pushButton_manual") << QStringLiteral("DialogBGARN");
    QTest::newRow("Start tests") << QStringLiteral("AutotestButton") << QStringLiteral("AutoTestDialog");
    QTest::newRow("module info") << QStringLiteral("actionORV_module_info") << QStringLiteral("ORVInfoDialog");
    QTest::newRow("self test") << QStringLiteral("actionORV_self_test") << QStringLiteral("SelfTestDialog");
    QTest::newRow("CAN loader") << QStringLiteral("actionCANLoader") << QStringLiteral("DialogCAN");
    QTest::newRow("BDM loader") << QStringLiteral("actionBDMLoader") << QStringLiteral("DialogBDM");
}

// The main window closed while a window it launched is open (as the end of a session closes every
// window): it stays until that window has gone, then ends.
void TestSupplyRecordEnds::aCloseDuringALaunchComesAfterIt()
{
    QFETCH(QString, launch);
    QFETCH(QString, opens);
    window->show();
    Connect();
    bool closedMeanwhile = true;
    bool visibleMeanwhile = false;
    ModalWatch watch(QMessageBox::No, [&](QWidget*) {
        closedMeanwhile = window->close();
        visibleMeanwhile = window->isVisible();
    });
    Launch(qPrintable(launch));
    QCOMPARE(watch.windows, QStringList{opens});
    QVERIFY(!closedMeanwhile);
    QVERIFY(visibleMeanwhile);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// Connect switches off what an earlier end left on, the window painted: a close meanwhile comes after.
void TestSupplyRecordEnds::aCloseDuringConnectsSwitchOffComesAfterIt()
{
    int hits = 0;
    LeaveTheRecordThenAnswerLate(&hits);
    // No exit question either: the close waits for the switch-off, which then goes through.
    ModalWatch watch;
    bool closedMeanwhile = true;
    bool visibleMeanwhile = false;
    // Closed while the late switch-off's exchange is under way, told by the stand as it takes it.
    const testsupport::ExchangeTold told([&] {
        closedMeanwhile = window->close();
        visibleMeanwhile = window->isVisible();
    });
    Button("butConnectBlock")->click();
    QVERIFY(told.Acted());
    QVERIFY2(watch.boxes.isEmpty(), qPrintable(watch.boxes.join(" / ")));
    QVERIFY(!closedMeanwhile);
    QVERIFY(visibleMeanwhile);
    QVERIFY(!supplyrecord::LeftOn());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// Another stand library chosen in the settings: the connection pauses while it is swapped, and a close
// in that pause comes once the connection runs again.
void TestSupplyRecordEnds::aCloseDuringALibrarySwitchComesAfterIt()
{
    window->show();
    Connect();
    WhenModal([](QWidget* modal) {
        auto* libraries = modal->findChild<QComboBox*>(QStringLiteral("libraryType"));
        QVERIFY(libraries != nullptr && libraries->count() > 1);
        libraries->setCurrentIndex(1);
        modal->findChild<QPushButton*>(QStringLiteral("pushButton_Close"))->click();
    });
    QThread* const windowThread = QThread::currentThread();
    bool paused = false;
    bool closedMeanwhile = true;
    bool visibleMeanwhile = false;
    StandClock::WaitWatch waits([&](uint32_t ms, const std::function<bool()>*) {
        if (ms != 1000 || paused || QThread::currentThread() != windowThread)
            return;
        paused = true;
        QTimer::singleShot(0, [&] {
            closedMeanwhile = window->close();
            visibleMeanwhile = window->isVisible();
        });
    });
    Action("SettingsAction")->trigger();
    QVERIFY(paused);
    QVERIFY(!closedMeanwhile);
    QVERIFY(visibleMeanwhile);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
}

void TestSupplyRecordEnds::aCloseDuringALoadersPauseIsHeld()
{
    window->show();
    Connect();
    // The close arrives queued, as the end of a desktop session sends it, while the loader's launch
    // waits for the stand thread to pause: the loader does not open for a program that closes.
    QMetaObject::invokeMethod(window.get(), "close", Qt::QueuedConnection);
    ModalWatch watch;
    Action("actionCANLoader")->trigger();
    QVERIFY(window->isVisible());
    QVERIFY2(watch.windows.isEmpty(), qPrintable(watch.windows.join(' ')));
    // The held close comes once the launch is over.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestSupplyRecordEnds::aCloseDuringAManualWindowsSwitchOffWaitsForIt()
{
    window->show();
    Connect();
    // The manual window's switch-off is late; meanwhile the main window is closed (the window closing
    // answers its own close with true).
    bool mainClosedMeanwhile = true;
    bool manualVisibleMeanwhile = false;
    bool mainVisibleMeanwhile = false;
    QWidget* manual = nullptr;
    // The main window is closed while the manual window's late switch-off exchange is under way, told
    // by the stand as it takes it.
    std::unique_ptr<testsupport::ExchangeTold> told;
    ModalWatch watch(QMessageBox::No, [&](QWidget* modal) {
        manual = modal;
        told = std::make_unique<testsupport::ExchangeTold>([&] {
            manualVisibleMeanwhile = manual->isVisible();
            mainClosedMeanwhile = window->close();
            mainVisibleMeanwhile = window->isVisible();
        });
        StandSim_InjectFault(kSupply, -1, StandSimFaultDelay, testsupport::StandDelayLasting(1000), 1);
    });
    Button("pushButton_manual")->click();
    QCOMPARE(watch.windows, QStringList{QStringLiteral("DialogBGARN")});
    QVERIFY(manualVisibleMeanwhile);
    QVERIFY(!mainClosedMeanwhile);
    QVERIFY(mainVisibleMeanwhile);
    // The switch-off went through first; then the held close ends the program.
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
}

void TestSupplyRecordEnds::aCancelledRunEndsItsMessages()
{
    window->show();
    Connect();
    // Closed once the run feeds the unit: in a test, or still searching.
    ModalWatch watch(QMessageBox::No, [](QWidget*) {
        static_cast<void>(QTest::qWaitFor([] { return !testsupport::SupplyHasNoVolts(); }, 20000));
    });
    Button("AutotestButton")->click();
    QCOMPARE(watch.windows, QStringList{QStringLiteral("AutoTestDialog")});
    QVERIFY2(Messages().contains(QLatin1String("Switching the unit off...")), qPrintable(Messages()));
    QCOMPARE(Messages().trimmed().section(QLatin1Char('\n'), -1), QLatin1String(kCancelled));
    QVERIFY(!supplyrecord::LeftOn());
    QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
}

ORV_APP_TEST_MAIN(TestSupplyRecordEnds, "en_US.UTF-8")

#include "tst_supplyrecordends.moc"
