// What the self test window's thread does while the stand or the exchange log keeps it waiting. It never
// waits for a check's exchanges and pauses, a module that is slow or silent, the making of its stand
// operations or its exchange log's last lines behind another program's lock: every stand exchange and
// every stand wait of the window runs on another thread, and the window says what it waits for. Its
// questions and dialogs to the technician still work, on the window thread.
//
// Each row is watched as an order, which no machine's speed changes: every stand exchange is held in
// the thread that made it until the window thread has taken a turn of its event loop meanwhile, the
// check still under way (testsupport::ExchangesHeldForTurns: a window that waited for one never lets it
// go); no stand exchange runs on the window thread (the simulated stand's hook tells the thread of each)
// and no wait of the stand's clock does (a watch of that thread's waits). The exchange log's lock is let
// go by a turn of the window thread that comes while the window's end still waits for it. How long the
// thread stood still is a figure of the benchmark bench_standstill.

#include "selftestfixture.h"

#include "framework/switchoffnotice.h"
#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangetold.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/shard.h"
#include "tests/support/threadtermination.h"
#include "tests/support/turnswhileheld.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

using namespace selftest;

namespace {

// A slow module's answer, in real time.
constexpr int kSlowMs = 1500;
// The stand clock's scale of the rows at the stand's pace (a third of its real speed).
constexpr double kStandPaceScale = 3;
const char kEventLog[] = "logs/eventlog.txt";
const char kLogWait[] = "Waiting for another program to release the exchange log...";

// The stand exchanges made on the window thread, told by the simulated stand's hook, which runs in the
// thread of each exchange.
std::thread::id windowThread;
std::atomic<int> windowExchanges{0};
void CountWindowExchange(void*)
{
    if (std::this_thread::get_id() == windowThread)
        ++windowExchanges;
}

// What the technician does in a check's dialog: picks a value and sets it, and waits for a reading.
struct DialogAnswer {
    const char* dialogClass;
    const char* pick;
    bool reading;
};

DialogAnswer DialogOf(int check)
{
    switch (check) {
    case 9: return {"ValueInputTestDialog", "20 mA", false};
    case 10: return {"ValueInputTestDialog", "1 V", false};
    case 11: return {"ValueInputTestDialog", "5 V", false};
    case 12: return {"ValueInputTestDialog", "900 Hz", false};
    case 13: return {"ValueInputTestDialog", "50 Hz", false};
    case 14: return {"ValueReadValueWriteTestDialog", "30 V", true};
    case 16: return {"ValueReadValueWriteTestDialog", "90 V", true};
    case 17: return {"ValueInputTestDialog", "10 Om", false};
    case 18: return {"ValueReadTestDialog", "", true};
    case 20: return {"ValueReadTestDialog", "", true};
    case 21: return {"ValueInputTestDialog", "300 Hz", false};
    default: return {"", "", false};
    }
}

// The technician at every turn of the window thread's event loop: a check's dialog gets its value set
// and, once a reading shows where it reads, the verdict "passed"; a box is read and closed; a NodeID
// prompt would be a fault of the row (the NodeID is given before it) and is cancelled.
class TechnicianAtEveryTurn
{
public:
    explicit TechnicianAtEveryTurn(int check)
        : answer(DialogOf(check))
    {
    }
    // What is done once the check's dialog is there, before anything in it (a fault of the exchange
    // that the dialog's value or reading makes).
    std::function<void()> atDialog;

    void Turn()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            box->accept();
            return;
        }
        if (auto* prompt = qobject_cast<QInputDialog*>(modal)) {
            prompts << prompt->labelText();
            prompt->reject();
            return;
        }
        if (QLatin1String(modal->metaObject()->className()) != QLatin1String(answer.dialogClass))
            return;
        if (!seen) {
            seen = true;
            ++dialogs;
            if (atDialog)
                atDialog();
        }
        if (!set && *answer.pick != 0) {
            set = true;
            modal->findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentText(QLatin1String(answer.pick));
            modal->findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
            return;
        }
        set = true;
        if (answer.reading) {
            reading = modal->findChild<QLabel*>(QStringLiteral("ValueLabel"))->text();
            if (reading.isEmpty() || reading == QLatin1String("-"))
                return;
        }
        modal->findChild<QPushButton*>(QStringLiteral("pushButton_yes"))->click();
    }

    const DialogAnswer answer;
    bool seen = false;
    bool set = false;
    int dialogs = 0;
    QString reading;
    QStringList boxes;
    QStringList prompts;
};

// The stand and its record afresh.
void FreshStand()
{
    QVERIFY(testsupport::OpenStand());
    supplyrecord::ResetForTest();
}

} // namespace

class TestSelfTestWindowThread : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SelfTestDialog> window;
    QTemporaryDir folder;
    QString previousFolder;
    double testScale = 1;

private slots:
    void initTestCase()
    {
        testsupport::ForcedStops::Install(false);
        windowThread = std::this_thread::get_id();
        StandSim_SetExchangeHook(&CountWindowExchange, nullptr);
        // The windows' exchange logs go to a folder of the test's own.
        previousFolder = QDir::currentPath();
        QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
        testScale = StandClock::Scale();
        // What the window thread does the first time in a program's life (the font database, the
        // first window, dialog and box of their kinds) is done before the rows: they measure what it
        // waits for.
        FreshStand();
        SelfTestDialog first;
        first.show();
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("warm"), QMessageBox::Ok, &first);
        box.show();
        QCoreApplication::processEvents();
    }
    void cleanupTestCase()
    {
        StandSim_SetExchangeHook(nullptr, nullptr);
        QDir::setCurrent(previousFolder);
    }
    void init()
    {
        // Its rows run as several tests side by side (tests/CMakeLists.txt).
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        FreshStand();
        windowExchanges = 0;
    }
    void cleanup()
    {
        StandClock::SetScale(testScale);
        window.reset();
        StandSim_ClearFaults();
    }

    void theWindowThreadNeverStandsStill_data();
    void theWindowThreadNeverStandsStill();
    void openingAndClosingWithTheLogLockedSayWhatTheyWaitFor_data();
    void openingAndClosingWithTheLogLockedSayWhatTheyWaitFor();
    void aValueSetWhileAReadingRunsFollowsIt();
    void aWindowWithoutALogSaysSoInABox();

private:
    static QByteArray EventLog()
    {
        QFile log{QLatin1String(kEventLog)};
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
};

void TestSelfTestWindowThread::theWindowThreadNeverStandsStill_data()
{
    QTest::addColumn<int>("check");
    // The fault of one module: none, its answers slow or its silence; at which command (-1: any) and
    // from which of its exchanges on.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("skip");
    // Whether the row runs at the stand's pace (a third of its real speed, kStandPaceScale).
    QTest::addColumn<bool>("realSpeed");
    QTest::addColumn<QString>("outcome");
    // Whether the check's end could not switch the supply off (the supply silent).
    QTest::addColumn<bool>("leftOn");

    const int checks[] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 21};
    for (int check : checks)
        QTest::addRow("%d, the stand answering", check) << check << "" << 0 << -1 << 0 << false << "passed" << false;

    // A slow answer of the exchange the row is about: a loop-back, a sensor's answer, the CAN bus, the
    // BDM controller switched on, a cartridge's word; in a dialog check the value the dialog sets or the
    // reading it shows, slowed once the dialog is there.
    const struct {
        int check;
        int address;
        int command;
        int skip;
    } slow[] = {
        {2, kM1, 0x05, 0},      {3, kM1, 0x05, 0},     {5, kM1, 0x05, 0},   {6, kGateway, 0x1A, 0},
        {7, kSupply, 0x0D, 2},  {8, kGateway, 0x18, 0}, {9, kM1, 0x07, 0},  {10, kM1, 0x13, 0},
        {11, kM1, 0x13, 0},     {12, kM1, 0x03, 0},    {13, kM1, 0x0F, 0},  {14, kSupply, 0x26, 0},
        {16, kSupply, 0x22, 0}, {17, kM4, 0x13, 0},    {18, kM3, 0x01, 0},  {20, kM3, 0x06, 0},
        {21, kM1, 0x0F, 0},
    };
    for (const auto& row : slow)
        QTest::addRow("%d, a slow answer", row.check)
            << row.check << "slow" << row.address << row.command << row.skip << false << "passed" << false;

    // A module silent from the start: the check fails and puts the stand back, each step tried. The
    // supply silent once the check has switched it on cannot be switched off, which the window says.
    const struct {
        int check;
        int address;
        int skip;
    } silent[] = {
        {2, kM1, 0},     {3, kSupply, 5},  {5, kM1, 0},      {6, kGateway, 0}, {7, 2, 0},   {8, kGateway, 0},
        {9, kM1, 0},     {10, kM1, 0},     {11, kM1, 0},     {12, kM1, 0},     {13, kM1, 0}, {14, kSupply, 5},
        {16, kSupply, 5}, {17, kM4, 0},    {18, kM3, 0},     {20, kM3, 0},     {21, kM1, 0},
    };
    for (const auto& row : silent)
        QTest::addRow("%d, address %d silent", row.check, row.address) << row.check << "silent" << row.address << -1
                                                                       << row.skip << false << "failed"
                                                                       << (row.address == kSupply);

    // At the stand's pace: the supply's pauses as the stand is set up and put back, a value set
    // and the readings of the supply's currents (three pauses each) while the dialog is open.
    QTest::newRow("14 at the stand's speed") << 14 << "" << 0 << -1 << 0 << true << "passed" << false;
}

void TestSelfTestWindowThread::theWindowThreadNeverStandsStill()
{
    QFETCH(int, check);
    QFETCH(QString, fault);
    QFETCH(int, address);
    QFETCH(int, command);
    QFETCH(int, skip);
    QFETCH(bool, realSpeed);
    QFETCH(QString, outcome);
    QFETCH(bool, leftOn);

    window = std::make_unique<SelfTestDialog>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The cartridge's NodeID, so that the check asks nothing.
    window->readNodeID(50);
    QLabel* status = window->findChild<QLabel*>(QStringLiteral("StatusLabel"));
    if (realSpeed)
        StandClock::SetScale(kStandPaceScale);
    TechnicianAtEveryTurn technician(check);
    // On a timer of its own: what the technician starts (a value set) may wait in its own event loop,
    // in which the turns that let the held exchanges go must still come (Qt runs no timer inside its own
    // handler).
    QTimer technicianTurns;
    connect(&technicianTurns, &QTimer::timeout, this, [&technician] { technician.Turn(); });
    technicianTurns.start(5);
    const bool dialogCheck = *technician.answer.dialogClass != 0;
    const auto slowDown = [=] {
        StandSim_InjectFaultAfter(address, command, StandSimFaultDelay, testsupport::StandDelayLasting(kSlowMs), 1,
                                  skip);
    };
    if (fault == QLatin1String("slow") && dialogCheck)
        technician.atDialog = slowDown;
    else if (fault == QLatin1String("slow"))
        slowDown();
    else if (fault == QLatin1String("silent"))
        StandSim_InjectFaultAfter(address, command, StandSimFaultSilence, 0, -1, skip);
    QList<uint32_t> windowWaits;
    QElapsedTimer took;
    int letGo = 0;
    {
        SelfTestDialog* const checking = window.get();
        testsupport::ExchangesHeldForTurns held([checking] { return checking->CheckRunning(); }, &CountWindowExchange);
        StandClock::WaitWatch watch([&windowWaits](uint32_t ms, const std::function<bool()>*) { windowWaits << ms; });
        took.start();
        RunCheck(window.get(), check);
        held.Stop();
        letGo = held.LetGoByTurn();
        qInfo("took %lld ms, %d exchanges held until the window's turn", took.elapsed(), letGo);
        // Each exchange of the check ended only after a turn of the window thread, during the check.
        QVERIFY2(letGo >= 1, "no exchange was held");
        QCOMPARE(held.GaveUp(), 0);
        QCOMPARE(held.TurnsAfterTheEnd(), 0);
        QCOMPARE(held.OnWindowThread(), 0);
    }
    technicianTurns.stop();
    const int hits = StandSim_FaultHits();
    StandSim_ClearFaults();
    StandClock::SetScale(testScale);

    QCOMPARE(windowExchanges.load(), 0);
    QStringList waits;
    for (uint32_t ms : windowWaits)
        waits << QString::number(ms);
    QVERIFY2(windowWaits.isEmpty(), qPrintable(QStringLiteral("stand waits on the window thread, ms: ") + waits.join(' ')));
    if (!fault.isEmpty())
        QVERIFY2(hits >= 1, "the fault never met the check");

    QCOMPARE(RowOutcome(window.get(), check), outcome);
    QVERIFY(!window->CheckRunning());
    QVERIFY2(technician.prompts.isEmpty(), qPrintable(technician.prompts.join(QLatin1String(" / "))));
    // A dialog check whose set-up the silent module stopped opens no dialog.
    if (dialogCheck && fault != QLatin1String("silent")) {
        QCOMPARE(technician.dialogs, 1);
        if (technician.answer.reading)
            QVERIFY2(!technician.reading.isEmpty() && technician.reading != QLatin1String(" Exchange error "),
                     qPrintable(technician.reading));
    }
    QCOMPARE(supplyrecord::LeftOn(), leftOn);
    if (leftOn) {
        // Said in red on the status line and in a box, with the stand's problem.
        const QString said = switchoffnotice::SwitchOffFailedText(supplyrecord::Current().problem);
        QCOMPARE(status->text(), said);
        QCOMPARE(status->styleSheet(), QStringLiteral("color: rgb(255, 0, 0)"));
        QCOMPARE(technician.boxes, QStringList{said});
        return;
    }
    QVERIFY2(technician.boxes.isEmpty(), qPrintable(technician.boxes.join(QLatin1String(" / "))));
    // A module that fell silent is the stand's failure, said in its sentence; otherwise nothing is left
    // said. The BDM check's job reads the loader's frames itself: its silent loader is the same failed
    // exchange as the module classes see, said in the same sentence.
    if (fault == QLatin1String("silent") && outcome == QLatin1String("failed"))
        QVERIFY2(status->text().startsWith(QStringLiteral("The stand failed, not the unit: its module "))
                     && status->text().contains(QStringLiteral(" did not complete the exchange (status 7). Error status 7; address ")),
                 qPrintable(status->text()));
    else
        QCOMPARE(status->text(), QString());
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

void TestSelfTestWindowThread::openingAndClosingWithTheLogLockedSayWhatTheyWaitFor_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // Whether the other program lets go once the window says it waits, or never (one stopped while it
    // held the lock): the end then goes on at the log's bound, leaves the lines held and says so.
    QTest::addColumn<bool>("letsGo");
    QTest::newRow("Finish") << "Finish" << 1 << true;
    QTest::newRow("Escape") << "Escape" << 0 << true;
    QTest::newRow("title bar") << "title bar" << 1 << true;
    // The close comes while the check's late exchange with M1 is under way (told, held there until the
    // close has begun): it cuts the check, which gives no verdict, and the window says why.
    QTest::newRow("closed during a check") << "during a check" << 1 << true;
    // Closed again, by the title bar and Escape, while the end waits: the window stays until it is over.
    QTest::newRow("closed again while it waits") << "twice" << 1 << true;
    // A window deleted without a close ends its stand operations in its end.
    QTest::newRow("deleted unclosed") << "deleted" << -1 << true;
    QTest::newRow("Finish, the lock never let go") << "Finish" << 1 << false;
}

// Another program holds the logs' lock from before the window opens until the window's end says that it
// waits for it: the window opens (the making of its stand operations pauses for the supply), runs the
// UART check, whose lines wait in memory for the lock, and goes. The window thread turns throughout, at
// the stand's pace (kStandPaceScale): each stand exchange waits for a turn of it, and the lock is let go
// by a turn that comes while the window, still in view, says that its end waits for the lock; the
// check's lines reach the log once the lock is free.
void TestSelfTestWindowThread::openingAndClosingWithTheLogLockedSayWhatTheyWaitFor()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(bool, letsGo);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    const int loggedBefore = EventLog().size();
    testsupport::HeldFileLock held(QLatin1String(kEventLog), 30000);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    StandClock::SetScale(kStandPaceScale);
    QStringList said;
    bool waitSaid = false;
    bool inViewWhenSaid = false;
    // The turn of the window thread posted when the wait was said: whether it came while the window
    // was in view and still said that it waits (its end not come), and whether it let the lock go.
    bool turned = false;
    bool inViewAtTurn = false;
    bool waitingAtTurn = false;
    QStringList results;
    QList<uint32_t> windowWaits;
    StandClock::WaitWatch watch([&windowWaits](uint32_t ms, const std::function<bool()>*) { windowWaits << ms; });
    auto exchanges = std::make_unique<testsupport::ExchangesHeldForTurns>(nullptr, &CountWindowExchange);
    const int forcedBefore = testsupport::ForcedStops::Count();
    // The close of the row during a check: made on the window thread once the check's late exchange
    // with M1 has been made, the worker held there until the close has begun.
    std::unique_ptr<testsupport::ExchangeTold> duringTheExchange;
    bool runningAtClose = false;
    window = std::make_unique<SelfTestDialog>();
    SelfTestDialog* const opened = window.get();
    // A failed check may leave the window to the cleanup: the listening ends with this function.
    QObject listening;
    connect(opened, &SelfTestDialog::resultAtClose, &listening, [&results](const QString& line) { results << line; });
    connect(opened, &SelfTestDialog::statusShown, &listening, [&, opened](const QString& text) {
        said << text;
        if (text == QLatin1String(kLogWait) && !waitSaid) {
            waitSaid = true;
            inViewWhenSaid = opened->isVisible();
            QTimer::singleShot(0, &listening, [&, opened] {
                turned = true;
                // A window deleted unclosed is under its destructor here.
                inViewAtTurn = how != QLatin1String("deleted") && opened->isVisible();
                waitingAtTurn = !said.isEmpty() && said.last() == QLatin1String(kLogWait);
                if (letsGo)
                    held.LetGo();
            });
            if (how == QLatin1String("twice")) {
                QTimer::singleShot(0, opened, [opened] {
                    opened->close();
                    QTest::keyClick(opened, Qt::Key_Escape);
                });
            }
        }
    });
    window->show();
    QPushButton* check = window->findChild<QPushButton*>(QStringLiteral("TestButton5"));
    int returned = -1;
    if (how == QLatin1String("deleted")) {
        check->click();
        window.reset();
    } else {
        QTimer::singleShot(0, window.get(), [&, check] {
            if (how == QLatin1String("during a check")) {
                StandSim_InjectFault(kM1, 0x05, StandSimFaultDelay, testsupport::StandDelayLasting(kSlowMs), 1);
                duringTheExchange = std::make_unique<testsupport::ExchangeTold>(
                    [&, opened] {
                        runningAtClose = opened->CheckRunning();
                        opened->close();
                    },
                    &testsupport::ExchangesHeldForTurns::Hook);
            }
            check->click();
            if (how == QLatin1String("Finish") || how == QLatin1String("twice"))
                window->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(window.get(), Qt::Key_Escape);
            else if (how == QLatin1String("title bar"))
                window->close();
        });
        returned = window->exec();
    }
    const bool told = duringTheExchange != nullptr && duringTheExchange->Acted();
    duringTheExchange.reset();
    exchanges->Stop();
    const int letGo = exchanges->LetGoByTurn();
    const int gaveUp = exchanges->GaveUp();
    const int onWindowThread = exchanges->OnWindowThread();
    exchanges.reset();
    StandClock::SetScale(testScale);
    // The turn posted at the wait's word comes after the deleting, which is the test's own work.
    QTRY_VERIFY(!waitSaid || turned);
    qInfo("%d exchanges held until the window's turn; said: %s", letGo, qPrintable(said.join(QLatin1String(" / "))));

    QVERIFY2(letGo >= 1, "no exchange was held");
    QCOMPARE(gaveUp, 0);
    QCOMPARE(onWindowThread, 0);
    QCOMPARE(windowExchanges.load(), 0);
    QCOMPARE(windowWaits.size(), 0);
    QCOMPARE(returned, result);
    QVERIFY(window == nullptr || !window->isVisible());
    QCOMPARE(said.count(QLatin1String(kLogWait)), 1);
    QVERIFY(inViewWhenSaid);
    QVERIFY(turned);
    if (how != QLatin1String("deleted"))
        QVERIFY2(inViewAtTurn, "the window had gone before the window thread's turn");
    QVERIFY2(waitingAtTurn, qPrintable(said.join(QLatin1String(" / "))));
    QCOMPARE(testsupport::ForcedStops::Count(), forcedBefore);
    if (how == QLatin1String("during a check")) {
        // The close cut the check during its exchange: no verdict, the window said that it closes once
        // the check has ended, before its end waited for the log, and the result it hands on says none.
        QVERIFY(told);
        QVERIFY(runningAtClose);
        QCOMPARE(RowOutcome(window.get(), 5), QStringLiteral("none"));
        const int closeWait = said.indexOf(QStringLiteral("The window will close when the running check has ended."));
        QVERIFY2(closeWait >= 0 && said.indexOf(QLatin1String(kLogWait)) > closeWait,
                 qPrintable(said.join(QLatin1String(" / "))));
        QCOMPARE(results.size(), 1);
        QVERIFY2(results.first().endsWith(QLatin1String("ended without a result.")), qPrintable(results.first()));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }
    if (!letsGo) {
        // The window went on at the bound, and its last word is the lines left held behind the lock,
        // which are in the log once the other program lets go.
        const QRegularExpression heldWord(QStringLiteral("^\\d+ lines wait for another program to release the exchange "
                                                     "log: they are written to it as soon as it does\\.$"));
        QVERIFY2(heldWord.match(said.last()).hasMatch(), qPrintable(said.join(QLatin1String(" / "))));
        QCOMPARE(EventLog().size(), loggedBefore);
        QVERIFY(ORV_log_saver::LinesHeld() > 0);
        held.LetGo();
        QTRY_COMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
        QVERIFY2(EventLog().size() > loggedBefore, "the check's lines never reached the log");
        return;
    }
    // Cleared once the log had its lines.
    QCOMPARE(said.last(), QString());
    if (window != nullptr && how != QLatin1String("during a check"))
        QCOMPARE(RowOutcome(window.get(), 5), QStringLiteral("passed"));
    QVERIFY2(EventLog().size() > loggedBefore, "the check's lines never reached the log");
}

// The supply's currents are read every second while the 0...+60 V check's dialog is open; the technician
// sets a voltage while a reading waits for a slow supply. The setting follows the reading's three
// requests instead of running beside them, on the same stand operations.
void TestSelfTestWindowThread::aValueSetWhileAReadingRunsFollowsIt()
{
    window = std::make_unique<SelfTestDialog>();
    bool slowed = false;
    bool set = false;
    QTimer technician;
    connect(&technician, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || QByteArray(modal->metaObject()->className()) != "ValueReadValueWriteTestDialog")
            return;
        if (!slowed) {
            slowed = true;
            StandClock::SetScale(1);
            StandSim_ClearTrace();
            StandSim_InjectFault(kSupply, 0x26, StandSimFaultDelay, testsupport::StandDelayLasting(kSlowMs), 1);
            return;
        }
        // The reading's first request has come and waits for its answer.
        if (!set && StandSim_FaultHits() >= 1) {
            set = true;
            modal->findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentText(QStringLiteral("30 V"));
            modal->findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
            StandClock::SetScale(testScale);
            modal->findChild<QPushButton*>(QStringLiteral("pushButton_yes"))->click();
        }
    });
    technician.start(5);
    RunCheck(window.get(), 14);
    technician.stop();
    StandClock::SetScale(testScale);
    QVERIFY(set);

    QStringList requests;
    for (const QByteArray& payload : testsupport::PayloadsTo(kSupply)) {
        if (payload.startsWith(char(0x26)))
            requests << QStringLiteral("read %1").arg(int(payload.at(2)));
        else if (payload == Bytes({0x22, 3, 0, 30, 0, 1, 30, 0, 2, 30, 0}))
            requests << QStringLiteral("set 30 V");
    }
    QVERIFY2(requests.mid(0, 4) == (QStringList{"read 0", "read 1", "read 2", "set 30 V"}),
             qPrintable(requests.join(QLatin1String(", "))));
    QCOMPARE(RowOutcome(window.get(), 14), QStringLiteral("passed"));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// A file where the logs' folder belongs: the window's stand operations, made away from the window thread,
// can have no log, and the window says so in a box, from the window thread, once; its checks still run.
void TestSelfTestWindowThread::aWindowWithoutALogSaysSoInABox()
{
    QTemporaryDir here;
    const QString previous = QDir::currentPath();
    QVERIFY(here.isValid() && QDir::setCurrent(here.path()));
    const auto back = qScopeGuard([this, previous] {
        window.reset();
        QDir::setCurrent(previous);
    });
    QFile blocking(QStringLiteral("logs"));
    QVERIFY(blocking.open(QIODevice::WriteOnly));
    blocking.close();
    TechnicianAtEveryTurn technician(5);
    QTimer turns;
    connect(&turns, &QTimer::timeout, this, [&technician] { technician.Turn(); });
    turns.start(5);
    window = std::make_unique<SelfTestDialog>();
    RunCheck(window.get(), 5);
    turns.stop();
    QCOMPARE(technician.boxes, QStringList{"Unable to create log."});
    QCOMPARE(RowOutcome(window.get(), 5), QStringLiteral("passed"));
}

QTEST_MAIN(TestSelfTestWindowThread)
#include "tst_windowthread.moc"
