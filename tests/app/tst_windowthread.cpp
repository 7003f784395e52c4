// What the main window's thread does while the stand or the exchange log keeps it waiting. It never
// stands still, unpainted, for the stand's exchanges and pauses or for a log's last lines: module info,
// Connect, and the try of a supply left on that comes before each launch, Connect and the exit, with
// another program holding the logs' lock; and it says what it waits for. The try before a loader
// writes into the exchange log of the connection that the loader pauses, with no box. A connection
// that can have no log says so in a box, from the window thread; a manual window's box of it that a close
// ended leaves its words in the main window's messages.
//
// Each is shown as an order, whatever the machine's speed: every stand exchange is held in the thread
// that made it until the window thread has taken a turn of its event loop meanwhile, the act still under
// way (testsupport::ExchangesHeldForTurns: a window that waited for one would never let it go); another
// program holds the logs' lock until a turn of the window thread that comes while a log's end waits
// for it lets it go; the stand's settling pause runs an event loop of its own. How long the thread
// stood still is a figure of the benchmark bench_standstill.

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/refusedlog.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/turnswhileheld.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

const char kNotStarted[] = "Not started: nothing is started on a unit whose supply could not be switched off.";
const char kWaitingForLog[] = "Waiting for another program to release the exchange log...";
const char kExitQuestion[] = "Close the program anyway?";
const char kEventLog[] = "logs/eventlog.txt";
// How long another program holds the logs' lock at most, unless a turn of the window thread lets it go
// before: a hang's bound.
constexpr int kLockMostMs = 20000;

// The record of channel 1 left on, as a connection's failed switch-off leaves it.
void LeaveChannel1On()
{
    supplyrecord::SwitchOffFailed(supplyrecord::Channel1,
                                  QStringLiteral("Error status 1; address 3 (Power supply (M2)); error code 33, 0."));
}

} // namespace

class TestWindowThread : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // A long table: its rows run as several tests side by side (tests/CMakeLists.txt).
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        testScale = StandClock::Scale();
        OpenIn(work);
        QVERIFY(QDir().mkpath(QStringLiteral("logs")));
        window->show();
    }
    void cleanup()
    {
        StandClock::SetScale(testScale);
        // The window's end tries the switch-off of what a row left on once more, with the supply answering.
        CloseAndSwitchOff();
        QVERIFY2(!supplyrecord::LeftOn(), qPrintable(supplyrecord::Current().problem));
    }

    void theWindowThreadNeverStandsStill();
    void aTryBeforeALoaderWritesIntoThePausedConnectionsLog_data();
    void aTryBeforeALoaderWritesIntoThePausedConnectionsLog();
    void aConnectionWithoutALogSaysSoInABox();
    void aCloseDuringTheLogsRefusalEndsItsBox_data();
    void aCloseDuringTheLogsRefusalEndsItsBox();
    void aCloseDuringAManualWindowsLogBoxLeavesItsWord_data();
    void aCloseDuringAManualWindowsLogBoxLeavesItsWord();
    void aLockNeverLetGoLeavesTheLinesHeldAndSaid();
    void theStandsSettlingIsThePaintedWait();

private:
    double testScale = 1;
    QTemporaryDir work;
};

void TestWindowThread::theWindowThreadNeverStandsStill()
{
    enum class Act { Launch, Connect, Exit };
    const struct {
        const char* name;
        Act act;
        // The launch's button or menu entry.
        const char* launch;
        // Whether the record of a supply left on stands, the supply refusing (so that every try fails
        // and the launch is refused).
        bool leftOn;
        // Whether another program holds the logs' lock meanwhile.
        bool locked;
    } rows[] = {
        {"module info", Act::Launch, "actionORV_module_info", false, true},
        {"Connect", Act::Connect, "", false, false},
        {"Ручной режим, left on", Act::Launch, "pushButton_manual", true, true},
        {"automatic test, left on", Act::Launch, "AutotestButton", true, true},
        {"module info, left on", Act::Launch, "actionORV_module_info", true, true},
        {"self test, left on", Act::Launch, "actionORV_self_test", true, true},
        {"CAN loader, left on", Act::Launch, "actionCANLoader", true, true},
        {"BDM loader, left on", Act::Launch, "actionBDMLoader", true, true},
        {"Connect, left on", Act::Connect, "", true, true},
        {"exit, left on", Act::Exit, "", true, true},
    };
    Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
    // What the window thread does the first time in a program's life (the font database, the first
    // dialog, prompt and box of their kinds) is done before the rows: they measure what it waits for,
    // and in the sanitizer tree a first prompt alone took up to 500 ms on a busy machine.
    {
        ModalWatch watch;
        Launch("actionORV_module_info");
        QCOMPARE(watch.windows, QStringList{QStringLiteral("ORVInfoDialog")});
        QMessageBox box(QMessageBox::Warning, QString(), QLatin1String(kExitQuestion),
                        QMessageBox::Yes | QMessageBox::No, window.get());
        box.show();
        QInputDialog prompt(window.get());
        prompt.setInputMode(QInputDialog::IntInput);
        prompt.show();
        QCoreApplication::processEvents();
    }

    qInfo("row | exchanges held until a turn | locks let go by a turn | said | boxes | windows");
    for (const auto& row : rows) {
        if (row.leftOn && !supplyrecord::LeftOn()) {
            // The launches of a unit need its type (Connect cleared it).
            Choose(QStringLiteral("BGARN22"));
            LeaveChannel1On();
            StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
        }
        if (auto* button = window->findChild<QPushButton*>(QLatin1String(row.launch)))
            QVERIFY2(button->isEnabled(), row.name);
        std::unique_ptr<testsupport::HeldFileLock> held;
        // Whether the window has said that it waits for the lock since it was taken.
        bool saidWaiting = false;
        const auto hold = [&held, &saidWaiting] {
            saidWaiting = false;
            held = std::make_unique<testsupport::HeldFileLock>(QLatin1String(kEventLog), kLockMostMs);
            return held->Held();
        };
        if (row.locked && !hold())
            QSKIP(qPrintable(held->Why()));
        // The lock is let go by a turn of the window thread that comes while a log's end waits for it,
        // once the window has said so (a row of a try): the window's turn comes before that end.
        int letGoWhileWaiting = 0;
        testsupport::TurnsWhileTheLogWaits logWaits([&held, &saidWaiting, &row, &letGoWhileWaiting] {
            if (held && held->Held() && (saidWaiting || !row.leftOn)) {
                ++letGoWhileWaiting;
                held->LetGo();
            }
        });
        QStringList said;
        QObject listening;
        const QMetaObject::Connection saying =
            connect(window->statusBar(), &QStatusBar::messageChanged, &listening, [&said, &saidWaiting](const QString& text) {
                said << text;
                saidWaiting = saidWaiting || text == QLatin1String(kWaitingForLog);
            });
        const int before = Messages().size();
        std::unique_ptr<ModalWatch> watch;
        // The exit's question: the lock is taken again before it is answered, for the line the exit
        // then writes into the event log.
        QStringList exitBoxes;
        // What the status bar had said when the exit's question came: the try's words before it.
        int saidBeforeTheBox = -1;
        QTimer exitAnswer;
        if (row.act == Act::Exit) {
            connect(&exitAnswer, &QTimer::timeout, [&exitBoxes, &said, &saidBeforeTheBox, &hold] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr)
                    return;
                exitBoxes << box->text();
                saidBeforeTheBox = said.size();
                const bool taken = hold();
                QVERIFY(taken);
                box->button(QMessageBox::Yes)->click();
            });
            exitAnswer.start(5);
        } else {
            watch = std::make_unique<ModalWatch>();
        }

        // Every stand exchange waits for a turn of the window thread, made while the act is under way.
        bool acting = true;
        auto exchanges = std::make_unique<testsupport::ExchangesHeldForTurns>([&acting] { return acting; });
        switch (row.act) {
        case Act::Launch:
            Launch(row.launch);
            break;
        case Act::Connect:
            Button("butConnectBlock")->click();
            // The stand thread makes its stand operations as it starts, and the connection's first
            // exchanges, each after a turn of the window thread.
            if (!row.leftOn)
                QTRY_VERIFY_WITH_TIMEOUT(exchanges->LetGoByTurn() >= 3, 30000);
            break;
        case Act::Exit:
            // The exit runs once the close event is over, and closes the window at its end.
            window->close();
            static_cast<void>(QTest::qWaitFor([this] { return !window->isVisible(); }, 30000));
            break;
        }
        acting = false;
        exchanges->Stop();
        logWaits.Stop();
        exitAnswer.stop();
        disconnect(saying);
        held.reset();

        const QStringList boxes = watch ? watch->boxes : exitBoxes;
        const QStringList windows = watch ? watch->windows : QStringList();
        qInfo("%s | %d | %d | %s | %s | %s", row.name, exchanges->LetGoByTurn(), letGoWhileWaiting, qPrintable(said.join(QLatin1String(" / "))),
              qPrintable(boxes.join(QLatin1String(" / "))), qPrintable(windows.join(QLatin1Char(' '))));
        QVERIFY2(exchanges->LetGoByTurn() >= 1, row.name);
        QCOMPARE(exchanges->GaveUp(), 0);
        QCOMPARE(exchanges->TurnsAfterTheEnd(), 0);
        QCOMPARE(exchanges->OnWindowThread(), 0);
        exchanges.reset();
        // A try waits for the lock (its log's end), and the exit's line once more: each time a turn of
        // the window thread came meanwhile and let the lock go.
        if (row.leftOn)
            QVERIFY2(letGoWhileWaiting >= (row.act == Act::Exit ? 2 : 1), row.name);
        if (row.act == Act::Exit) {
            // The try, then the line of the exit: each waits for the lock, and says so (the try may say
            // it more than once: its log's end and its supply's tries take turns with the lock's holder).
            QCOMPARE(boxes.size(), 1);
            QVERIFY(saidBeforeTheBox >= 0);
            QVERIFY2(said.mid(0, saidBeforeTheBox).contains(QLatin1String(kWaitingForLog)),
                     qPrintable(said.join(QLatin1String(" / "))));
            QVERIFY2(said.mid(saidBeforeTheBox).contains(QLatin1String(kWaitingForLog)),
                     qPrintable(said.join(QLatin1String(" / "))));
            QVERIFY2(boxes.first().contains(QLatin1String(kExitQuestion)), qPrintable(boxes.first()));
            QVERIFY(!window->isVisible());
            QVERIFY2(EventLog().contains(QLatin1String("The program ends with the unit's supply not switched off")),
                     qPrintable(EventLog().right(2000)));
            continue;
        }
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
        if (row.leftOn) {
            QVERIFY2(said.contains(QLatin1String(kWaitingForLog)), qPrintable(said.join(QLatin1String(" / "))));
            QVERIFY2(Messages().mid(before).contains(QLatin1String(kNotStarted)), qPrintable(Messages().mid(before)));
            QVERIFY2(windows.isEmpty(), qPrintable(windows.join(QLatin1Char(' '))));
        } else if (row.act == Act::Launch) {
            QCOMPARE(windows, QStringList{QStringLiteral("ORVInfoDialog")});
        } else {
            // The connection goes on at the tests' speed, and ends.
            Button("DisconnectButton")->click();
            QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        }
    }
}

// Another program holds the logs' lock and never lets go (one stopped while it held it): the try of a
// launch ends its exchange log all the same, at the log's bound, the window thread painted all along;
// the status bar says what it waits for, then the lines left held, which the pane keeps, and the
// launch is refused as usual. The lines are in the log once that program lets go after all.
void TestWindowThread::aLockNeverLetGoLeavesTheLinesHeldAndSaid()
{
    Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
    Choose(QStringLiteral("BGARN22"));
    LeaveChannel1On();
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
    const qint64 bound = ORV_log_saver::LockWaitMs();
    // The launch's log ends go on at the bound, a few of them: the hold outlasts the launch's hang bound.
    testsupport::HeldFileLock held(QLatin1String(kEventLog), 50 * bound);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));
    QStringList said;
    QObject listening;
    const QMetaObject::Connection saying = connect(window->statusBar(), &QStatusBar::messageChanged, &listening,
                                                   [&said](const QString& text) { said << text; });
    const int before = Messages().size();
    ModalWatch watch;
    QElapsedTimer took;
    took.start();
    bool launching = true;
    auto exchanges = std::make_unique<testsupport::ExchangesHeldForTurns>([&launching] { return launching; });
    testsupport::TurnsWhileTheLogWaits logWaits;
    Launch("pushButton_manual");
    launching = false;
    exchanges->Stop();
    logWaits.Stop();
    disconnect(saying);
    const qint64 tookMs = took.elapsed();
    // The launch ended before the other program let go: its lines still wait for the lock.
    QVERIFY(ORV_log_saver::LinesHeld() > 0);
    const QString saidAll = said.join(QLatin1String(" / "));
    // A hang's bound: each end of a log that the launch waits for goes on at the bound.
    QVERIFY2(tookMs < 50 * bound, qPrintable(QString::number(tookMs)));
    // The window thread turned while the launch's log ends waited for the lock, and before each of the
    // try's exchanges ended.
    QVERIFY(logWaits.Turns() >= 1);
    QVERIFY(exchanges->LetGoByTurn() >= 1);
    QCOMPARE(exchanges->GaveUp(), 0);
    QCOMPARE(exchanges->TurnsAfterTheEnd(), 0);
    QCOMPARE(exchanges->OnWindowThread(), 0);
    exchanges.reset();
    QVERIFY2(said.contains(QLatin1String(kWaitingForLog)), qPrintable(saidAll));
    const QRegularExpression heldWord(QStringLiteral("\\d+ lines wait for another program to release the exchange "
                                                     "log: they are written to it as soon as it does\\."));
    const QString messages = Messages().mid(before);
    QVERIFY2(!said.filter(heldWord).isEmpty(), qPrintable(saidAll));
    QVERIFY2(messages.contains(heldWord), qPrintable(messages));
    QVERIFY2(messages.contains(QLatin1String(kNotStarted)), qPrintable(messages));
    QVERIFY2(watch.boxes.isEmpty() && watch.windows.isEmpty(), qPrintable(watch.boxes.join(QLatin1String(" / "))));
    const int logged = EventLog().size();
    held.Release();
    QTRY_COMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    QVERIFY(EventLog().size() > logged);
}

void TestWindowThread::aTryBeforeALoaderWritesIntoThePausedConnectionsLog_data()
{
    QTest::addColumn<QString>("launch");
    QTest::addColumn<bool>("refusing");
    QTest::addColumn<QStringList>("windows");
    QTest::newRow("CAN loader, the supply answering") << "actionCANLoader" << false << QStringList{"DialogCAN"};
    QTest::newRow("BDM loader, the supply refusing") << "actionBDMLoader" << true << QStringList();
}

// The connection runs while the record of a supply left on stands: the loader pauses it, and the try
// before the loader finds the exchange log held by the paused connection. It goes through that
// connection's own stand operations, into its log: no "Unable to create log." box, and its exchanges
// are logged (whether the supply answers, and the loader opens, or refuses, and the loader is refused).
void TestWindowThread::aTryBeforeALoaderWritesIntoThePausedConnectionsLog()
{
    QFETCH(QString, launch);
    QFETCH(bool, refusing);
    QFETCH(QStringList, windows);
    Connect();
    LeaveChannel1On();
    if (refusing)
        StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
    const int logged = EventLog().size();
    const int before = Messages().size();
    ModalWatch watch;
    Launch(launch.toLatin1().constData());

    QVERIFY2(watch.boxes.isEmpty(), qPrintable(watch.boxes.join(QLatin1String(" / "))));
    QCOMPARE(watch.windows, windows);
    QCOMPARE(supplyrecord::LeftOn(), refusing);
    QCOMPARE(Messages().mid(before).contains(QLatin1String(kNotStarted)), refusing);
    // The try's voltage setting and switch-off of channel 1; the paused connection sends neither.
    for (const char* request : {"Request: Set multiple PSU channels voltage", "Request: Disable multiple PSU channels"})
        QTRY_VERIFY2_WITH_TIMEOUT(
            EventLog().mid(logged).contains(QLatin1String(request)),
            qPrintable(QStringLiteral("%1 is not in the log: %2").arg(request, EventLog().mid(logged))), 10000);
    StandSim_ClearFaults();
}

void TestWindowThread::aConnectionWithoutALogSaysSoInABox()
{
    const testsupport::RefusedLog refused;
    QVERIFY(refused.Made());
    ModalWatch watch;
    Connect();
    QTRY_COMPARE_WITH_TIMEOUT(watch.boxes, QStringList{QStringLiteral("Unable to create log.")}, 10000);
    // The connection works on without its log.
    QCOMPARE(CanPicture(), QStringLiteral(":/img/tick_32.png"));
}

void TestWindowThread::aCloseDuringTheLogsRefusalEndsItsBox_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its title bar") << "title bar";
    // Left in the window system's queue until the box's loop takes user input.
    QTest::newRow("the desktop's close of the program") << "desktop";
    // The box's own: the box goes, the window stays and the connection works on without its log.
    QTest::newRow("Escape") << "Escape";
}

// The box that says the connection has no log is the window's own, under its close rule: a close of the
// program during it closes the box as its Ok does, and the program goes after it, the unit switched off,
// its messages keeping what the box said.
void TestWindowThread::aCloseDuringTheLogsRefusalEndsItsBox()
{
    QFETCH(QString, how);
    const bool closes = how != QLatin1String("Escape");
    const testsupport::RefusedLog refused;
    QVERIFY(refused.Made());
    QWidget* const mainWindow = window.get();
    const testsupport::FirstBox box([mainWindow, &how](QMessageBox* shown) {
        if (how == QLatin1String("Escape")) {
            testsupport::PressEscape(shown);
            return;
        }
        QWindowSystemInterface::handleCloseEvent(mainWindow->windowHandle());
        if (how == QLatin1String("title bar"))
            QWindowSystemInterface::flushWindowSystemEvents();
    });
    Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
    Button("butConnectBlock")->click();
    QTRY_VERIFY_WITH_TIMEOUT(box.Gone(), 20000);
    QVERIFY2(!box.leftOpen, "the box stayed open");
    QCOMPARE(box.text, QStringLiteral("Unable to create log."));
    QCOMPARE(box.over, mainWindow);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    } else {
        // The connection works on without its log.
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty(), 20000);
        QVERIFY(window->isVisible());
    }
    const QString messages = Messages();
    QCOMPARE(messages.contains(QLatin1String("Unable to create log.")), closes);
    // The close answered the box (a notice decides nothing) and waited for no work: it says none.
    QVERIFY2(!messages.contains(QLatin1String("The program will close when the running work has ended.")), qPrintable(messages));
}

void TestWindowThread::aCloseDuringAManualWindowsLogBoxLeavesItsWord_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the manual window's title bar") << "title bar";
    // The main window closes the windows it launched (CloseLaunchedWindows), then itself.
    QTest::newRow("the desktop's close of the program") << "desktop";
    // The box's own: the technician has read it; the window is closed by its title bar after it.
    QTest::newRow("Escape") << "Escape";
}

// A manual window whose stand operations have no exchange log says so in its own box; a close that ends
// that box before the technician answered it leaves the box's words in the main window's messages, as
// the main window's own box does.
void TestWindowThread::aCloseDuringAManualWindowsLogBoxLeavesItsWord()
{
    QFETCH(QString, how);
    const bool closes = how != QLatin1String("Escape");
    // Acquired first, so that the launch asks for no node id.
    Acquire(QLatin1String(kSerial));
    const testsupport::RefusedLog refused;
    QVERIFY(refused.Made());
    QWidget* const mainWindow = window.get();
    // The launch confirms the node with a connection of the main window, which has no log either: the
    // technician answers the main window's box. The manual window's box is the row's: acted on once;
    // after Escape the technician closes the window by its title bar.
    QStringList mainBoxes;
    QString text;
    QPointer<QWidget> manual;
    QString over;
    bool leftOpen = false;
    QElapsedTimer sinceActed;
    QTimer technician;
    connect(&technician, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (shown != nullptr && shown->parentWidget() == mainWindow) {
            mainBoxes << shown->text();
            shown->accept();
            return;
        }
        if (sinceActed.isValid()) {
            if (shown != nullptr && sinceActed.elapsed() > 10000) {
                leftOpen = true;
                shown->reject();
            } else if (shown == nullptr && how == QLatin1String("Escape") && manual != nullptr && manual->isVisible()) {
                QWindowSystemInterface::handleCloseEvent(manual->windowHandle());
            }
            return;
        }
        if (shown == nullptr)
            return;
        sinceActed.start();
        text = shown->text();
        manual = shown->parentWidget();
        over = QString::fromLatin1(manual->metaObject()->className());
        if (how == QLatin1String("Escape"))
            testsupport::PressEscape(shown);
        else
            QWindowSystemInterface::handleCloseEvent((how == QLatin1String("desktop") ? mainWindow : manual.data())->windowHandle());
        QWindowSystemInterface::flushWindowSystemEvents();
    });
    technician.start(5);
    const int before = Messages().size();
    // Returns once the manual window has gone.
    Launch("pushButton_manual");
    QTRY_VERIFY_WITH_TIMEOUT(manual == nullptr || !manual->isVisible(), 20000);
    technician.stop();
    QVERIFY2(!leftOpen, "the box stayed open");
    QCOMPARE(text, QStringLiteral("Unable to create log."));
    QCOMPARE(over, QStringLiteral("DialogBGARN"));
    QCOMPARE(mainBoxes, QStringList{QStringLiteral("Unable to create log.")});
    if (how == QLatin1String("desktop"))
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
    else
        QVERIFY(window->isVisible());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    // The main window's own box was answered: only the manual window's closed box leaves a line.
    const QString messages = Messages().mid(before);
    QVERIFY2(messages.contains(QLatin1String("Unable to create log.")) == closes, qPrintable(messages));
}

// The pause that lets the stand settle once a connection has ended (a second of the stand's time) is the
// window thread's one painted wait, as every other of its waits for the stand: at the stand's real
// speed the thread keeps turning its event loop, and none of its waits is a clock sleep kept painted
// by a hook of its own.
void TestWindowThread::theStandsSettlingIsThePaintedWait()
{
    Connect();
    std::atomic<int> hookedSleeps{0};
    std::atomic<int> pauses{0};
    std::vector<uint32_t> unturned;
    StandClock::SetScale(1);
    {
        // The pause takes a turn of its own loop, and every exchange of the connection's end waits for a
        // turn of the window thread.
        testsupport::ExchangesHeldForTurns exchanges;
        testsupport::TurnsInWindowWaits windowWaits;
        const StandClock::WaitWatch watch([&hookedSleeps, &pauses](uint32_t ms, const std::function<bool()>*) {
            hookedSleeps += StandClock::WaitHooked() ? 1 : 0;
            pauses += ms == 1000 ? 1 : 0;
        });
        Button("DisconnectButton")->click();
        exchanges.Stop();
        QCoreApplication::processEvents();
        unturned = windowWaits.WithoutATurn();
        QCOMPARE(exchanges.GaveUp(), 0);
        QCOMPARE(exchanges.OnWindowThread(), 0);
    }
    StandClock::SetScale(testScale);
    QCOMPARE(pauses.load(), 1);
    QCOMPARE(hookedSleeps.load(), 0);
    QVERIFY2(unturned.empty(), qPrintable(QStringLiteral("%1 waits took no turn").arg(unturned.size())));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

ORV_APP_TEST_MAIN(TestWindowThread, "en_US.UTF-8")

#include "tst_windowthread.moc"
