// A close of the main window that comes while the window waits: during the exit's own switch-off, a
// manual window's switch-off box, a loader's pause before its window, a loader's job, Disconnect's
// wait. Each comes the three ways a close reaches the window: from its title bar (the window system's
// close, delivered at once), as the desktop's close request (the same, left in the window system's
// queue until an event loop takes user input, when a modal window may block the main window), and
// queued as the end of a session sends it. Each row says whether the window is kept or closed, how
// often the exit asked, whether its answer stood, whether the window went before the switch-off was
// over, and what the supply holds at the end.

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "loaders/loaderwindow.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"

#include <QAbstractButton>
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

enum class Kind { TitleBar, Desktop, Queued };
enum class Moment { ExitSwitchOff, ManualBox, LoaderPause, CanJob, DisconnectWait };
// What the supply does from the close on: it refuses (the exit asks, and the technician answers), or
// it answers again (the exit switches the unit off and asks nothing).
enum class Supply { RefusesAnsweredNo, RefusesAnsweredYes, Answers };

void RefuseEverySupplyCommand()
{
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
}

// The close of the row's kind, as the window system or a session's end sends it.
void SendClose(QWidget* window, Kind kind)
{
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

} // namespace

class TestCloseDuringWaits : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // The table's rows are shared out among the shares; each other function runs in one of them.
        if (QByteArray(QTest::currentTestFunction()) != "aCloseDuringAWaitIsNeverLostAndTheAnswerStands"
            && !testsupport::CurrentFunctionInThisShard(*this))
            QSKIP("another share's");
        OpenIn(work);
    }
    void cleanup() { CloseAndSwitchOff(); }

    void aCloseDuringAWaitIsNeverLostAndTheAnswerStands_data();
    void aCloseDuringAWaitIsNeverLostAndTheAnswerStands();
    void aDesktopCloseDuringAPromptComesAfterIt();
    void aCloseDuringALaunchsReleaseOpensNoWindow_data();
    void aCloseDuringALaunchsReleaseOpensNoWindow();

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
    const auto sendAtTheMoment = [&] {
        if (sent)
            return;
        sent = true;
        if (refuses)
            RefuseEverySupplyCommand();
        else
            StandSim_ClearFaults();
        SendClose(mainWindow, how);
    };

    // The technician: answers the exit with the row's answer, lets a loader's job be cancelled, reads
    // every other box; and does what the moment needs in the windows the main window opens. A window
    // left open longer than any row needs is closed, so that the row ends (and fails).
    QStringList questions;
    bool answered = false;
    // One more close of the row's kind while the question is up: it changes nothing.
    int questionTicks = 0;
    QStringList stayedOpen;
    int boxTicks = 0;
    QPointer<QWidget> launched;
    QElapsedTimer launchedFor;
    bool jobStarted = false;
    // A close of the main window while the loader asks about its job: the main window is not closed.
    QStringList closedDuringTheJobsQuestion;
    bool watchStatus = at == Moment::ExitSwitchOff;
    QTimer technician;
    technician.setInterval(5);
    QObject::connect(&technician, &QTimer::timeout, [&] {
        // The exit's and Disconnect's switch-off are under way while the status bar says so.
        if (watchStatus && StatusText() == QLatin1String(kSwitchingOff))
            sendAtTheMoment();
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
            }
            if (at == Moment::CanJob) {
                // A job that waits for a late answer of the gateway.
                StandSim_InjectFault(kGateway, -1, StandSimFaultDelay, testsupport::StandDelayLasting(2500), 1);
                if (auto* read = modal->findChild<QPushButton*>(QStringLiteral("pushButton_ReadSerial")))
                    QMetaObject::invokeMethod(read, "click", Qt::QueuedConnection);
            }
            return;
        }
        if (auto* loader = qobject_cast<LoaderWindow*>(modal); loader != nullptr && at == Moment::CanJob) {
            jobStarted = jobStarted || loader->JobRunning();
            if (loader->JobRunning())
                sendAtTheMoment();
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

// A modal window that no wait holds (here the serial number's prompt): the desktop's close request
// of the main window, which Qt drops while the prompt blocks it, comes once the prompt has gone.
void TestCloseDuringWaits::aDesktopCloseDuringAPromptComesAfterIt()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Field("lineEdit_serialNumber")->clear();
    bool prompted = false;
    bool visibleWhilePrompted = false;
    WhenModal([&](QWidget* modal) {
        prompted = true;
        SendClose(window.get(), Kind::Desktop);
        // The technician reads the prompt a while longer, then cancels it.
        QTest::qWait(200);
        visibleWhilePrompted = window->isVisible();
        static_cast<QDialog*>(modal)->reject();
    });
    Button("butConnectBlock")->click();
    QVERIFY(prompted);
    QVERIFY(visibleWhilePrompted);
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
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
// instead of the launch: no window opens for a program that is closing.
void TestCloseDuringWaits::aCloseDuringALaunchsReleaseOpensNoWindow()
{
    QFETCH(QString, launch);
    window->show();
    Connect();
    ModalWatch watch;
    QMetaObject::invokeMethod(window.get(), "close", Qt::QueuedConnection);
    Launch(qPrintable(launch));
    QVERIFY2(watch.windows.isEmpty(), qPrintable(watch.windows.join(' ')));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    QVERIFY2(watch.boxes.isEmpty(), qPrintable(watch.boxes.join(" / ")));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_APP_TEST_MAIN(TestCloseDuringWaits, "en_US.UTF-8")

#include "tst_closeduringwaits.moc"
