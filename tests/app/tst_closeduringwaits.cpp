// A close of the main window that comes while the window waits: during the exit's own switch-off, a
// manual window's switch-off box, a loader's pause before its window, a loader's job, Disconnect's
// wait; and the close of every window it launches during that window's own end. Each comes the three ways a close reaches the window: from its title bar (the window system's
// close, delivered at once), as the desktop's close request (the same, left in the window system's
// queue until an event loop takes user input, when a modal window may block the main window), and
// queued as the end of a session sends it. Each row says whether the window is kept or closed, how
// often the exit asked, whether its answer stood, whether the window went before the switch-off was
// over, and what the supply holds at the end. The tables run once more on an X display of their own
// (tests/support/xdisplay.h), where the window system's close is the window manager's.

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "loaders/loaderwindow.h"
#include "platform/paintedwait.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangetold.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/xdisplay.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

const char kExitQuestion[] = "Close the program anyway?";
const char kLeftOnAtExit[] = "The program ends with the unit's supply not switched off";
const char kSwitchingOff[] = "Switching the unit off...";
const char kManualRefused[] = "could not be switched off";
const char kCancelJob[] = "Process is not completed !";
// The gateway, through which a CAN job talks to the unit.
constexpr int kGateway = 1;

// Escape: a row of the launched windows' ends whose closes are the desktop's but for the last, Escape.
enum class Kind { TitleBar, Desktop, Queued, Escape };
enum class Moment { ExitSwitchOff, ManualBox, LoaderPause, CanJob, DisconnectWait };
// What the supply does from the close on: it refuses (the exit asks, and the technician answers), or
// it answers again (the exit switches the unit off and asks nothing).
enum class Supply { RefusesAnsweredNo, RefusesAnsweredYes, Answers };

void RefuseEverySupplyCommand()
{
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
}

// The close of the row's kind, as the window system or a session's end sends it. On an X display
// (tests/support/xdisplay.h) both of the window system's are the window manager's close, which the X
// server hands to the program as it comes.
void SendClose(QWidget* window, Kind kind)
{
    if ((kind == Kind::TitleBar || kind == Kind::Desktop) && testsupport::OnXDisplay()) {
        testsupport::SendWindowManagerClose(window);
        return;
    }
    switch (kind) {
    case Kind::TitleBar:
        QWindowSystemInterface::handleCloseEvent(window->windowHandle());
        QWindowSystemInterface::flushWindowSystemEvents();
        break;
    case Kind::Desktop:
        QWindowSystemInterface::handleCloseEvent(window->windowHandle());
        break;
    case Kind::Queued:
        QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
        break;
    case Kind::Escape:
        testsupport::SendEscape(window);
        break;
    }
}

QAbstractButton* ButtonText(QWidget* box, const QString& text)
{
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// When the window's close events came (spontaneous ones: the window system's), and Escape presses to
// its window (what a wait refuses never comes), in real ms since start.
class CloseEventTimes : public QObject
{
public:
    explicit CloseEventTimes(QWidget* window)
        : window(window)
    {
        qApp->installEventFilter(this);
        clock.start();
    }
    QList<qint64> times;
    // Whether the window was still shown at each.
    QList<bool> shown;
    QElapsedTimer clock;

    // How long after at the first close came, while the window was shown; -1 when none did.
    qint64 TakenAfter(qint64 at) const
    {
        for (int i = 0; i < times.size(); ++i) {
            if (times[i] >= at)
                return shown[i] ? times[i] - at : -1;
        }
        return -1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The receiver first: a loader worker's wake-up of its relay is not read (see TakesInput).
        if (!windowthread::TakesInput(watched))
            return QObject::eventFilter(watched, event);
        const bool close = event->type() == QEvent::Close && event->spontaneous() && watched == window;
        const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                            && !window.isNull() && watched == window->windowHandle();
        if (close || escape) {
            times << clock.elapsed();
            shown << window->isVisible();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QPointer<QWidget> window;
};

// A close of the window system left in its queue during a painted wait reaches the window within this
// (real ms): a few of the wait's looks, with room for a loaded machine; the rows' waits last 2.5 s.
constexpr qint64 kTakenAtOnceMs = 1000;

} // namespace

class TestCloseDuringWaits : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // The tables' rows are shared out among the shares; each other function runs in one of them.
        const QByteArray function(QTest::currentTestFunction());
        if (function != "aCloseDuringAWaitIsNeverLostAndTheAnswerStands"
            && function != "aLaunchedWindowsCloseDuringItsEndChangesNothing"
            && !testsupport::CurrentFunctionInThisShard(*this))
            QSKIP("another share's");
        OpenIn(work);
    }
    void cleanup() { CloseAndSwitchOff(); }

    void aCloseDuringAWaitIsNeverLostAndTheAnswerStands_data();
    void aCloseDuringAWaitIsNeverLostAndTheAnswerStands();
    void aDesktopCloseDuringAPromptTakesThePromptAway();
    void aClickDuringDisconnectsLongWaitActsNeverAfter();
    void aCloseDuringALaunchsReleaseOpensNoWindow_data();
    void aCloseDuringALaunchsReleaseOpensNoWindow();
    void aDesktopCloseReachesTheLaunchedWindow_data();
    void aDesktopCloseReachesTheLaunchedWindow();
    void aLaunchedWindowsCloseDuringItsEndChangesNothing_data();
    void aLaunchedWindowsCloseDuringItsEndChangesNothing();

private:
    QTemporaryDir work;
};

void TestCloseDuringWaits::aCloseDuringAWaitIsNeverLostAndTheAnswerStands_data()
{
    QTest::addColumn<int>("moment");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("supply");
    const struct {
        Moment moment;
        const char* name;
    } moments[] = {{Moment::ExitSwitchOff, "the exit's switch-off"},
                   {Moment::ManualBox, "a manual window's switch-off box"},
                   {Moment::LoaderPause, "the CAN loader's pause"},
                   {Moment::CanJob, "a CAN job"},
                   {Moment::DisconnectWait, "Disconnect's wait"}};
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {{Kind::TitleBar, "title bar"}, {Kind::Desktop, "desktop request"}, {Kind::Queued, "queued"}};
    const struct {
        Supply supply;
        const char* name;
    } supplies[] = {{Supply::RefusesAnsweredNo, "refused, No"},
                    {Supply::RefusesAnsweredYes, "refused, Yes"},
                    {Supply::Answers, "switched off"}};
    int group = 0;
    for (const auto& moment : moments) {
        for (const auto& kind : kinds) {
            // On an X display the window manager's close is the desktop's request; a queued close
            // does not come from the window system.
            if (testsupport::OnXDisplay() && kind.kind != Kind::Desktop)
                continue;
            for (const auto& supply : supplies) {
                if (!testsupport::InThisShard(group++))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(kind.name), QLatin1String(moment.name),
                                                  QLatin1String(supply.name))))
                    << int(moment.moment) << int(kind.kind) << int(supply.supply);
            }
        }
    }
}

void TestCloseDuringWaits::aCloseDuringAWaitIsNeverLostAndTheAnswerStands()
{
    QFETCH(int, moment);
    QFETCH(int, kind);
    QFETCH(int, supply);
    const Moment at = Moment(moment);
    const Kind how = Kind(kind);
    const Supply outcome = Supply(supply);
    const bool refuses = outcome != Supply::Answers;

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Connect();
    // The moment the window went (the program's end), and what the supply held then.
    bool ended = false;
    QString supplyAtEnd;
    bool offAtEnd = false;
    QObject ends;
    QObject::connect(window->windowHandle(), &QWindow::visibleChanged, &ends, [&](bool visible) {
        if (visible || ended)
            return;
        ended = true;
        supplyAtEnd = testsupport::SupplyState();
        offAtEnd = testsupport::SupplyIsOff();
    });

    // The close of the row: sent once, at its moment, the supply then refusing or answering again.
    bool sent = false;
    QWidget* const mainWindow = window.get();
    const CloseEventTimes closeEvents(mainWindow);
    qint64 sentAt = -1;
    const auto sendAtTheMoment = [&] {
        if (sent)
            return;
        sent = true;
        sentAt = closeEvents.clock.elapsed();
        if (refuses)
            RefuseEverySupplyCommand();
        else
            StandSim_ClearFaults();
        SendClose(mainWindow, how);
    };

    // The technician: answers the exit with the row's answer, lets a loader's job be cancelled, reads
    // every other box; and does what the moment needs in the windows the main window opens. A window
    // left open longer than any step of a row needs, since the technician's last step (its launch, its
    // supply switched on, a box read), is closed, so that the row ends (and fails): the steps before
    // take longer on a slower machine, and say nothing of what this one takes.
    QStringList questions;
    bool answered = false;
    // One more close of the row's kind while the question is up: it changes nothing.
    int questionTicks = 0;
    QStringList stayedOpen;
    int boxTicks = 0;
    QPointer<QWidget> launched;
    QElapsedTimer launchedFor;
    bool jobStarted = false;
    // Whether the technician saw the loader's question whether to cancel its job. A job that ends
    // before the technician answers takes its question away, and the window stays with the job's
    // result, holding the program's close (as the automatic test's window does): on a slow machine the
    // job may end before the technician's first look. The technician then closes it again, once.
    bool jobQuestionAsked = false;
    bool closedAgain = false;
    QElapsedTimer jobEndedFor;
    // A close of the main window while the loader asks about its job: the main window is not closed.
    QStringList closedDuringTheJobsQuestion;
    bool watchStatus = at == Moment::ExitSwitchOff;
    std::unique_ptr<testsupport::ExchangeTold> lateJob;
    // The exit's and Disconnect's switch-off are under way once the status bar says so: told by the bar
    // itself (a look at it could miss a word that stands only as long as the wait), the close is sent
    // from the wait that follows the word.
    QObject statusListening;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged, &statusListening, [&](const QString& text) {
        if (watchStatus && text == QLatin1String(kSwitchingOff))
            QTimer::singleShot(0, &statusListening, [&] { sendAtTheMoment(); });
    });
    QTimer technician;
    technician.setInterval(5);
    QObject::connect(&technician, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->text().contains(QLatin1String(kExitQuestion))) {
                if (questionTicks++ == 0)
                    SendClose(mainWindow, how);
                if (questionTicks < 4)
                    return;
                questionTicks = 0;
                questions << box->text();
                answered = true;
                box->button(outcome == Supply::RefusesAnsweredYes ? QMessageBox::Yes : QMessageBox::No)->click();
                return;
            }
            if (box->text().contains(QLatin1String(kCancelJob))) {
                jobQuestionAsked = true;
                if (window->close())
                    closedDuringTheJobsQuestion << QStringLiteral("close() said the window closed");
                if (QAbstractButton* yes = ButtonText(box, QStringLiteral("Yes")))
                    yes->click();
                return;
            }
            // The manual window's word that its switch-off failed: the close comes while it is read.
            if (at == Moment::ManualBox && box->text().contains(QLatin1String(kManualRefused))) {
                sendAtTheMoment();
                if (++boxTicks < 4)
                    return;
            }
            box->accept();
            if (launched != nullptr)
                launchedFor.start();
            return;
        }
        if (modal != launched) {
            launched = modal;
            launchedFor.start();
            if (at == Moment::ManualBox) {
                // Supplied, then closed by its title bar with the supply refusing: its switch-off fails.
                if (auto* on = modal->findChild<QRadioButton*>(QStringLiteral("radio_turn_on")))
                    on->click();
                static_cast<void>(QTest::qWaitFor([] { return !testsupport::SupplyHasNoVolts(); }, 20000));
                RefuseEverySupplyCommand();
                QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
                launchedFor.start();
            }
            if (at == Moment::CanJob) {
                // A job that waits for a late answer of the gateway; the close comes while it waits,
                // told by the stand as it takes the exchange (a look at whether the job runs could
                // come after it).
                lateJob = std::make_unique<testsupport::ExchangeTold>([&] { sendAtTheMoment(); });
                StandSim_InjectFault(kGateway, -1, StandSimFaultDelay, testsupport::StandDelayLasting(2500), 1);
                if (auto* read = modal->findChild<QPushButton*>(QStringLiteral("pushButton_ReadSerial")))
                    QMetaObject::invokeMethod(read, "click", Qt::QueuedConnection);
            }
            return;
        }
        if (auto* loader = qobject_cast<LoaderWindow*>(modal); loader != nullptr && at == Moment::CanJob) {
            // The job has begun once the stand told of its late exchange.
            jobStarted = jobStarted || loader->JobRunning() || (lateJob != nullptr && lateJob->Acted());
            if (!loader->JobRunning() && sent && jobStarted && !jobQuestionAsked && !closedAgain) {
                if (!jobEndedFor.isValid())
                    jobEndedFor.start();
                if (jobEndedFor.elapsed() > 2000) {
                    closedAgain = true;
                    QMetaObject::invokeMethod(loader, "close", Qt::QueuedConnection);
                }
            }
        }
        if (launchedFor.elapsed() > 8000 && !stayedOpen.contains(QLatin1String(modal->metaObject()->className()))) {
            stayedOpen << QLatin1String(modal->metaObject()->className());
            modal->close();
        }
    });
    technician.start();

    switch (at) {
    case Moment::ExitSwitchOff:
    case Moment::DisconnectWait:
        // The connection's thread waits for a late supply reading: the switch-off waits for it.
        StandSim_InjectFault(kSupply, kReadCurrents, StandSimFaultDelay, testsupport::StandDelayLasting(2500), 1);
        QVERIFY(QTest::qWaitFor([] { return StandSim_FaultHits() >= 1; }, 20000));
        if (at == Moment::ExitSwitchOff) {
            // The exit is the row's close too: a second close comes during its switch-off.
            SendClose(window.get(), how);
        } else {
            watchStatus = true;
            Button("DisconnectButton")->click();
        }
        break;
    case Moment::ManualBox:
        Button("pushButton_manual")->click();
        break;
    case Moment::LoaderPause: {
        QThread* const windowThread = QThread::currentThread();
        // The close comes in the pause that lets the stand settle after the connection has paused.
        StandClock::WaitWatch waits([&](uint32_t ms, const std::function<bool()>*) {
            if (ms != 1000 || sent || QThread::currentThread() != windowThread)
                return;
            QTimer::singleShot(0, sendAtTheMoment);
        });
        Action("actionCANLoader")->trigger();
        break;
    }
    case Moment::CanJob:
        Action("actionCANLoader")->trigger();
        break;
    }

    // The row is over when the window has gone, or the exit was answered and nothing is open any more.
    static_cast<void>(QTest::qWaitFor(
        [&] { return !window->isVisible() || (answered && QApplication::activeModalWidget() == nullptr); }, 30000));
    // Whatever else was to come (a second question, a close after the answer) has come by then.
    QTest::qWait(300);
    technician.stop();

    const bool kept = window->isVisible() && window->windowHandle()->isVisible();
    qInfo("close sent: %s | questions: %d | kept: %s | at the end: %s | supply now: %s", sent ? "yes" : "no",
          int(questions.size()), kept ? "yes" : "no", ended ? qPrintable(supplyAtEnd) : "-",
          qPrintable(testsupport::SupplyState()));
    QVERIFY2(sent, "the row's moment never came");
    // The desktop's request during a painted wait of the window (the exit's and Disconnect's
    // switch-off, which wait for a supply reading 2.5 s late) reaches it at once, not once the wait is over.
    if (how == Kind::Desktop && (at == Moment::ExitSwitchOff || at == Moment::DisconnectWait)) {
        const qint64 takenAfter = closeEvents.TakenAfter(sentAt);
        QVERIFY2(takenAfter >= 0 && takenAfter < kTakenAtOnceMs,
                 qPrintable(QStringLiteral("the close reached the window %1 ms after it was sent").arg(takenAfter)));
    }
    QVERIFY2(stayedOpen.isEmpty(), qPrintable(QStringLiteral("left open: ") + stayedOpen.join(' ')));
    if (at == Moment::CanJob)
        QVERIFY(jobStarted);
    QVERIFY2(closedDuringTheJobsQuestion.isEmpty(), qPrintable(closedDuringTheJobsQuestion.join(' ')));
    // Asked once while the supply refuses, and not at all once it answers.
    QCOMPARE(questions.size(), refuses ? 1 : 0);
    // No: the window stays, and nothing after the answer takes it. Otherwise the program ends.
    QCOMPARE(kept, outcome == Supply::RefusesAnsweredNo);
    QCOMPARE(ended, !kept);
    if (outcome == Supply::Answers) {
        // The window went only after the switch-off.
        QVERIFY2(offAtEnd, qPrintable(supplyAtEnd));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        QVERIFY(!supplyrecord::LeftOn());
    } else {
        QVERIFY2(SuppliedOnChannel1(), qPrintable(testsupport::SupplyState()));
        QVERIFY(supplyrecord::LeftOn());
    }
    if (outcome == Supply::RefusesAnsweredYes)
        QVERIFY2(EventLog().contains(QLatin1String(kLeftOnAtExit)), qPrintable(EventLog().right(2000)));
}

// A modal window that no wait holds and whose answer decides nothing (here the serial number's prompt):
// the desktop's close request of the main window, which Qt drops while the prompt blocks it, takes the
// prompt away (cancelled, as Escape cancels it) and comes at once.
void TestCloseDuringWaits::aDesktopCloseDuringAPromptTakesThePromptAway()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Field("lineEdit_serialNumber")->clear();
    bool prompted = false;
    bool leftToThePerson = false;
    WhenModal([&](QWidget* modal) {
        prompted = true;
        const QPointer<QWidget> prompt(modal);
        SendClose(window.get(), Kind::Desktop);
        // The technician would read the prompt a while longer: the close has taken it by then.
        QTest::qWait(2000);
        if (prompt != nullptr && prompt->isVisible()) {
            leftToThePerson = true;
            static_cast<QDialog*>(prompt.data())->reject();
        }
    });
    Button("butConnectBlock")->click();
    QVERIFY(prompted);
    QVERIFY2(!leftToThePerson, "the prompt waited for the person after the window's close");
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
}

// The technician clicks a launch (the automatic test's button, enabled) while Disconnect's switch-off
// waits 2.5 s for a late supply reading: the window takes no input while it waits, so no launch begins
// inside the release; and the click, made seconds before the wait's end, is dropped: no launch begins
// after it either (input is kept only for a moment; the window is greyed once the wait lasts a second).
// On an X display through the X server.
void TestCloseDuringWaits::aClickDuringDisconnectsLongWaitActsNeverAfter()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    Connect();
    StandSim_InjectFault(kSupply, kReadCurrents, StandSimFaultDelay, testsupport::StandDelayLasting(2500), 1);
    QVERIFY(QTest::qWaitFor([] { return StandSim_FaultHits() >= 1; }, 20000));
    // Whether Disconnect's click still runs (its release): a window opened then began inside it.
    bool releasing = true;
    bool openedInTheRelease = false;
    ModalWatch watch(QMessageBox::No, [&releasing, &openedInTheRelease](QWidget*) { openedInTheRelease |= releasing; });
    QPushButton* const launch = Button("AutotestButton");
    bool clicked = false;
    bool enabledAtTheClick = false;
    // The click comes from the switch-off's wait, once the status bar has said it is under way (told by
    // the bar: a look at it could miss the word).
    QObject technician;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged, &technician, [&](const QString& text) {
        if (clicked || text != QLatin1String(kSwitchingOff))
            return;
        QTimer::singleShot(0, &technician, [&] {
            if (clicked)
                return;
            clicked = true;
            enabledAtTheClick = launch->isEnabled() && launch->isVisible();
            testsupport::SendClick(launch);
        });
    });
    Button("DisconnectButton")->click();
    releasing = false;
    QObject::disconnect(window->statusBar(), nullptr, &technician, nullptr);
    QVERIFY(clicked);
    QVERIFY2(enabledAtTheClick, "the launch's button was not there to be clicked");
    QTest::qWait(1500);
    QCOMPARE(watch.windows, QStringList());
    QCOMPARE(watch.boxes, QStringList());
    QVERIFY2(!openedInTheRelease, "the launch began inside the release");
    QVERIFY(launch->isEnabled());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestCloseDuringWaits::aCloseDuringALaunchsReleaseOpensNoWindow_data()
{
    QTest::addColumn<QString>("launch");
    QTest::newRow("Ручной режим") << QStringLiteral("pushButton_manual");
    QTest::newRow("Start tests") << QStringLiteral("AutotestButton");
    QTest::newRow("module info") << QStringLiteral("actionORV_module_info");
    QTest::newRow("self test") << QStringLiteral("actionORV_self_test");
    QTest::newRow("CAN loader") << QStringLiteral("actionCANLoader");
    QTest::newRow("BDM loader") << QStringLiteral("actionBDMLoader");
}

// A close that comes while a launch ends the connection (or pauses it, for a loader) is carried out
// instead of the launch: no window opens for a program that is closing. On an X display it is the
// window manager's, which the server hands over while the launch waits.
void TestCloseDuringWaits::aCloseDuringALaunchsReleaseOpensNoWindow()
{
    QFETCH(QString, launch);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Connect();
    ModalWatch watch;
    SendClose(window.get(), testsupport::OnXDisplay() ? Kind::Desktop : Kind::Queued);
    Launch(qPrintable(launch));
    QVERIFY2(watch.windows.isEmpty(), qPrintable(watch.windows.join(' ')));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    QVERIFY2(watch.boxes.isEmpty(), qPrintable(watch.boxes.join(" / ")));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestCloseDuringWaits::aDesktopCloseReachesTheLaunchedWindow_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<QString>("launched");
    QTest::addColumn<bool>("keepTheRun");
    QTest::newRow("automatic test, cancelled") << QStringLiteral("AutotestButton") << QStringLiteral("AutoTestDialog")
                                               << false;
    QTest::newRow("automatic test, kept, then cancelled")
        << QStringLiteral("AutotestButton") << QStringLiteral("AutoTestDialog") << true;
    QTest::newRow("self test") << QStringLiteral("actionORV_self_test") << QStringLiteral("SelfTestDialog") << false;
    QTest::newRow("module info") << QStringLiteral("actionORV_module_info") << QStringLiteral("ORVInfoDialog")
                                 << false;
}

// The desktop's close request of the main window while a launched window blocks it: the launched window
// is closed as its own close closes it (the automatic test asks first), the main window says that the
// program closes once it has gone, and closes then. A run the technician keeps holds the program.
void TestCloseDuringWaits::aDesktopCloseReachesTheLaunchedWindow()
{
    QFETCH(QString, launch);
    QFETCH(QString, launched);
    QFETCH(bool, keepTheRun);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Connect();
    QWidget* const mainWindow = window.get();
    const double scale = StandClock::Scale();
    bool sent = false;
    QPointer<QWidget> opened;
    QStringList questions;
    bool mainShownAtTheQuestion = true;
    // How long the run window stayed after the technician kept the run; then it is closed again.
    QElapsedTimer keptFor;
    bool keptVisible = true;
    // A launched window that a close never reached (the main window's, or the technician's second one
    // after keeping the run) is ended after a while, so that the row ends (and fails, saying where).
    QElapsedTimer sinceSent;
    bool leftOpen = false;
    QString leftOpenAt;
    QTimer technician;
    technician.setInterval(5);
    QObject::connect(&technician, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!leftOpen && sinceSent.isValid() && sinceSent.elapsed() > 15000 && opened != nullptr && modal == opened) {
            leftOpen = true;
            leftOpenAt = QStringLiteral("questions %1, kept run closed again: %2")
                             .arg(questions.size())
                             .arg(keepTheRun && !keptFor.isValid() ? "yes" : "no");
            // Queued: what the window's end asks is answered by this timer, which does not fire again
            // while this call runs.
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        if (keptFor.isValid() && keptFor.elapsed() > 300 && opened != nullptr && modal == opened) {
            keptVisible = opened->isVisible();
            keptFor.invalidate();
            QMetaObject::invokeMethod(opened, "close", Qt::QueuedConnection);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->text().contains(QLatin1String("really want to"))) {
                box->accept();
                return;
            }
            questions << box->text();
            mainShownAtTheQuestion = mainShownAtTheQuestion && mainWindow->isVisible();
            const bool keep = keepTheRun && questions.size() == 1;
            if (keep)
                keptFor.start();
            else
                StandClock::SetScale(scale);
            box->button(keep ? QMessageBox::No : QMessageBox::Yes)->click();
            return;
        }
        if (modal != nullptr && !sent && QLatin1String(modal->metaObject()->className()) == launched) {
            sent = true;
            opened = modal;
            sinceSent.start();
            SendClose(mainWindow, Kind::Desktop);
        }
    });
    // A run is at the stand's real speed until the technician's last answer, so that it is still
    // under way at each question however busy the machine is (a run that ended meanwhile takes its
    // question away, and the window stays with its end); the stop cuts its waits, and the switch-off
    // is at the tests' speed again.
    if (launched == QLatin1String("AutoTestDialog"))
        StandClock::SetScale(1.0);
    technician.start();
    Launch(qPrintable(launch));
    StandClock::SetScale(scale);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
    technician.stop();

    QVERIFY(sent);
    QVERIFY2(!leftOpen, qPrintable("a close never reached the launched window: " + leftOpenAt));
    QVERIFY(opened.isNull() || !opened->isVisible());
    // What the program's close waited for, said truly: the run's cancel question, which waits for the
    // technician. Module info's window goes with its close, and nothing is said. The self test's end puts
    // the stand back (a moment's work): said when the close is looked at while it runs, else nothing;
    // never a window or a question.
    const QString said = Messages();
    if (launched == QLatin1String("AutoTestDialog")) {
        QVERIFY2(said.contains(QStringLiteral("The program will close when the question \"Do you really want to cancel the test?\" has been answered.")),
                 qPrintable(said));
    } else if (launched == QLatin1String("ORVInfoDialog")) {
        QVERIFY2(!said.contains(QLatin1String("The program will close when")), qPrintable(said));
    } else {
        QVERIFY2(!said.contains(QLatin1String("has been answered")) && !said.contains(QLatin1String("has been closed")),
                 qPrintable(said));
    }
    QCOMPARE(questions.size(), launched == QLatin1String("AutoTestDialog") ? (keepTheRun ? 2 : 1) : 0);
    QVERIFY(mainShownAtTheQuestion);
    QVERIFY(keptVisible);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestCloseDuringWaits::aLaunchedWindowsCloseDuringItsEndChangesNothing_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<QString>("launched");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("refused");
    const struct {
        const char* name;
        const char* launch;
        const char* launched;
        // Whether its end switches a supply off (else the row's wait is its own: a job, its stand
        // operations' end).
        bool switchesOff;
        // Whether its end waits painted (the others' end runs before a second close could come).
        bool waits;
    } windows[] = {
        {"Ручной режим", "pushButton_manual", "", true, true},
        {"automatic test", "AutotestButton", "AutoTestDialog", true, true},
        {"BDM loader", "actionBDMLoader", "DialogBDM", true, true},
        {"CAN loader's job", "actionCANLoader", "DialogCAN", false, true},
        {"self test", "actionORV_self_test", "SelfTestDialog", false, false},
        {"module info", "actionORV_module_info", "ORVInfoDialog", false, false},
    };
    int group = 0;
    for (const auto& launched : windows) {
        for (const Kind kind : {Kind::TitleBar, Kind::Desktop, Kind::Escape}) {
            if (testsupport::OnXDisplay() && kind == Kind::TitleBar)
                continue;
            for (const bool refused : {false, true}) {
                if (refused && !launched.switchesOff)
                    continue;
                // Escape comes during the end's wait, which a refused switch-off's box takes the place of.
                if (kind == Kind::Escape && (refused || !launched.waits))
                    continue;
                if (!testsupport::InThisShard(group++))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QString::fromUtf8(launched.name),
                                                  kind == Kind::TitleBar  ? "title bar"
                                                  : kind == Kind::Desktop ? "desktop request"
                                                                          : "Escape in its end's wait",
                                                  refused ? "its switch-off refused" : "during its wait")))
                    << QString::fromLatin1(launched.launch) << QString::fromLatin1(launched.launched) << int(kind)
                    << refused;
            }
        }
    }
}

// Every launched window's close, made by its title bar while its end waits (its switch-off, its job) or
// with its switch-off refused: a second close of the row's kind during the wait, its question or its
// box changes nothing; the window stays until its end, each box is shown with the window, the question
// comes once and its answer stands; the main window stays.
void TestCloseDuringWaits::aLaunchedWindowsCloseDuringItsEndChangesNothing()
{
    QFETCH(QString, launch);
    QFETCH(QString, launched);
    QFETCH(int, kind);
    QFETCH(bool, refused);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Connect();
    const bool manual = launched.isEmpty();
    const bool canJob = launched == QLatin1String("DialogCAN");
    const bool loader = canJob || launched == QLatin1String("DialogBDM");
    const bool run = launched == QLatin1String("AutoTestDialog");
    // The run's own end would meet a supply refused before its question is answered: its stop meets it.
    const bool refuseAtTheAnswer = refused && run;
    // Windows whose end has no wait of its own: the second close comes before it runs.
    const bool noWait = launched == QLatin1String("SelfTestDialog") || launched == QLatin1String("ORVInfoDialog");

    QPointer<QWidget> opened;
    bool firstSent = false;
    bool secondSent = false;
    // A third close, the desktop's or Escape, once the end waits painted (its question answered): it
    // reaches the window at once, while the window is still shown. The Escape rows' closes before it are
    // the desktop's.
    const bool asksFirst = run || canJob;
    const bool thirdRow = (Kind(kind) == Kind::Desktop || Kind(kind) == Kind::Escape) && !refused && !noWait;
    const Kind before = Kind(kind) == Kind::Escape ? Kind::Desktop : Kind(kind);
    bool thirdSent = false;
    qint64 thirdAt = -1;
    std::unique_ptr<CloseEventTimes> closeEvents;
    QStringList questions;
    QStringList boxes;
    QStringList shownWithoutItsWindow;
    int boxTicks = 0;
    bool hidden = false;
    bool offWhenHidden = false;
    QObject hides;
    const auto sendSecond = [&] {
        if (secondSent || opened == nullptr)
            return;
        secondSent = true;
        SendClose(opened, before);
    };
    // The third close, from inside the end's painted wait (its question answered).
    const auto sendThird = [&] {
        if (!thirdRow || !secondSent || thirdSent || opened == nullptr || !opened->isVisible()
            || QApplication::activeModalWidget() != opened || (asksFirst && questions.isEmpty()))
            return;
        thirdSent = true;
        thirdAt = closeEvents->clock.elapsed();
        SendClose(opened, Kind(kind) == Kind::Escape ? Kind::Escape : Kind::Desktop);
    };
    // Told by the stand as it takes the exchange that the row made late: the CAN job's gateway exchange
    // (the first close comes while the job waits for it), the end's supply exchange (the second and
    // third closes come while the end waits for it). A look at whether the job runs, or a time after the
    // first close, could come after the wait.
    std::unique_ptr<testsupport::ExchangeTold> jobWaits;
    std::unique_ptr<testsupport::ExchangeTold> endWaits;
    QObject telling;
    std::function<void(QWidget*)> sendFirst;
    QTimer technician;
    technician.setInterval(5);
    QObject::connect(&technician, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (opened == nullptr) {
                box->accept();
                return;
            }
            if (!opened->isVisible())
                shownWithoutItsWindow << box->text();
            // The second close comes while the box or the question is up.
            sendSecond();
            if (++boxTicks < 4)
                return;
            boxTicks = 0;
            if (box->text().contains(QLatin1String("really want to")) || box->text().contains(QLatin1String(kCancelJob))) {
                questions << box->text();
                if (refuseAtTheAnswer)
                    RefuseEverySupplyCommand();
                // The stop the answer makes is the end's wait: the third close comes from inside it.
                QTimer::singleShot(0, &telling, sendThird);
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else if (QAbstractButton* yesText = ButtonText(box, QStringLiteral("Yes")))
                    yesText->click();
                return;
            }
            boxes << box->text();
            box->accept();
            return;
        }
        if (modal == nullptr || firstSent)
            return;
        if (manual ? !modal->inherits("StandartInfoDialog") : QLatin1String(modal->metaObject()->className()) != launched)
            return;
        if (manual) {
            // Supplied, so that its close has the supply to switch off.
            if (auto* on = modal->findChild<QRadioButton*>(QStringLiteral("radio_turn_on")); on != nullptr && !on->isChecked())
                on->click();
        }
        // A window that has powered the unit, so that its close has the supply to switch off.
        if ((manual || run) && testsupport::SupplyHasNoVolts())
            return;
        if (canJob) {
            // A job that waits for a late answer of the gateway: the close asks, and waits for its stop.
            if (jobWaits == nullptr) {
                QPointer<QWidget> job(modal);
                jobWaits = std::make_unique<testsupport::ExchangeTold>([&sendFirst, job] {
                    if (job != nullptr)
                        sendFirst(job);
                });
                StandSim_InjectFault(kGateway, -1, StandSimFaultDelay, testsupport::StandDelayLasting(2500), 1);
                if (auto* read = modal->findChild<QPushButton*>(QStringLiteral("pushButton_ReadSerial")))
                    QMetaObject::invokeMethod(read, "click", Qt::QueuedConnection);
            }
            return;
        }
        sendFirst(modal);
    });
    sendFirst = [&](QWidget* modal) {
        if (firstSent)
            return;
        firstSent = true;
        opened = modal;
        closeEvents = std::make_unique<CloseEventTimes>(modal);
        QObject::connect(modal->windowHandle(), &QWindow::visibleChanged, &hides, [&](bool visible) {
            if (visible || hidden)
                return;
            hidden = true;
            offWhenHidden = testsupport::SupplyIsOff();
        });
        if (refused && !refuseAtTheAnswer) {
            RefuseEverySupplyCommand();
        } else if (!canJob && !noWait) {
            // The end's next exchange with the supply answers a second late: a second close during a
            // wait that shows no box, and the third, come while it goes.
            endWaits = std::make_unique<testsupport::ExchangeTold>([&] {
                sendSecond();
                QTimer::singleShot(0, &telling, sendThird);
            });
            StandSim_InjectFault(kSupply, -1, StandSimFaultDelay, testsupport::StandDelayLasting(1000), 1);
        }
        SendClose(modal, Kind::TitleBar);
        if (noWait)
            sendSecond();
    };
    technician.start();
    Launch(qPrintable(launch));
    technician.stop();
    QTest::qWait(100);

    qInfo("second close: %s | questions: %d | boxes: %s | supply: %s", secondSent ? "yes" : "no",
          int(questions.size()), qPrintable(boxes.join(QLatin1String(" / "))), qPrintable(testsupport::SupplyState()));
    QVERIFY(firstSent);
    QVERIFY(secondSent);
    if (thirdRow) {
        QVERIFY2(thirdSent, "the end's wait never came");
        const qint64 takenAfter = closeEvents->TakenAfter(thirdAt);
        QVERIFY2(takenAfter >= 0 && takenAfter < kTakenAtOnceMs / 2,
                 qPrintable(QStringLiteral("the last close during the end's wait reached the window %1 ms after it "
                                           "was sent (-1: only once the window had gone)")
                                .arg(takenAfter)));
    }
    QVERIFY(hidden);
    QVERIFY(opened.isNull() || !opened->isVisible());
    QVERIFY2(shownWithoutItsWindow.isEmpty(), qPrintable(shownWithoutItsWindow.join(QLatin1String(" / "))));
    const bool asks = launched == QLatin1String("AutoTestDialog") || canJob;
    QCOMPARE(questions.size(), asks ? 1 : 0);
    // The launched window's close is its own: the program stays.
    QVERIFY(window->isVisible());
    if (refused) {
        QVERIFY2(boxes.join(' ').contains(QLatin1String("could not be switched off"))
                     || boxes.join(' ').contains(QStringLiteral("Не удалось отключить питание блока")),
                 qPrintable(boxes.join(QLatin1String(" / "))));
        QVERIFY(supplyrecord::LeftOn());
    } else {
        // The window went once its switch-off was over (a loader's paused connection keeps the unit
        // supplied).
        if (!loader)
            QVERIFY2(offWhenHidden, qPrintable(testsupport::SupplyState()));
        QVERIFY(!supplyrecord::LeftOn());
    }
}

ORV_APP_TEST_MAIN(TestCloseDuringWaits, "en_US.UTF-8")

#include "tst_closeduringwaits.moc"
