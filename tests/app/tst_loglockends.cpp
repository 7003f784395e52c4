// Another program holds the exchange log's lock while a connection ends: a Disconnect, a manual
// window's close, or the program's end (the main window's close, then what the program does once its
// windows are gone). However long it holds it (let go within the end's bound, let go after it, never),
// the window thread never stands still for it, and every exchange the stand received is in the log or,
// when the program ended first, in the file of its own that the program's end names, in order.
//
// The other program's hold is real time; the bound of an end's wait for it is made short
// (ORV_log_saver::SetLockWaitMs) so that the rows stay short: the long hold stands to it as one of 10 s
// stands to the program's bound of 3 s. The short hold is let go by a turn of the window thread that
// comes while the end waits for the lock (its bound made long): the window's turn comes before that
// end, whatever the machine's speed. The end that meets a hold past its bound waits for it no longer
// than the bound, by design, so nothing can hold it until a turn: there the window thread's longest
// standstill is only a hang's bound, ten times its figure (which bench_standstill measures). The stand
// runs on the tests' scaled clock.

#include "tests/app/stuckconnection.h"

#include "framework/standartinfodialog.h"
#include "platform/windowthread.h"
#include "stand/log/logappend.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_event.h"
#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "tests/support/eventloopturns.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/turnswhileheld.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace apptest;
using namespace mainwindowtest;

namespace {

enum class End { Disconnect, ManualWindowClose, ProgramEnd };
enum class Hold { WithinTheBound, PastTheBound, Never };

constexpr unsigned long kBoundMs = 1000;
// The bound of the row whose hold a turn of the window thread lets go: long, so that the end still waits
// for the lock when the turn comes on a loaded machine too.
constexpr unsigned long kShortHoldBoundMs = 20000;
// A hold let go well after the bound (after the program's end's wait too).
constexpr int kLongHoldMs = 10 * kBoundMs;
// A hang's bound on the window thread's longest standstill where the end's wait is bounded by the log's
// own bound: ten times the figure of 800 ms it had (an end that waited for the lock on the window thread
// stands still for the bound, 1 s, or more).
constexpr qint64 kStillHangMs = 8000;

// The request lines of the log's exchanges, in the order the log has them.
QStringList RequestLines(const QString& log)
{
    QStringList requests;
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("    Request: ")))
            requests << line.trimmed();
    }
    return requests;
}

// The start of the same of the frames the stand received, as the log names them (the operand follows).
QStringList TracedRequests()
{
    QStringList requests;
    for (const QByteArray& frame : testsupport::Trace()) {
        // A request alone is decoded as a failed exchange's is.
        const ORV_log_event event(reinterpret_cast<const uint8_t*>(frame.constData()), uint8_t(1));
        requests << QStringLiteral("Request: ") + event.GetCommandName() + QStringLiteral(" (");
    }
    return requests;
}

QString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

Q_DECLARE_METATYPE(End)
Q_DECLARE_METATYPE(Hold)

class TestLogLockEnds : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // Its rows run as several tests side by side (tests/CMakeLists.txt).
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        work = std::make_unique<QTemporaryDir>();
        OpenIn(*work);
        QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    }
    void cleanup()
    {
        ORV_log_saver::SetLockWaitMs(ORV_log_saver::kLockWaitMs);
        logwriting::writefault::Set(logwriting::writefault::Kind::None);
        CloseAndSwitchOff();
        windowthread::AllowWait allow("the test's own end of what a failed row left held");
        ORV_log_saver::EndHeldLines(0);
        work.reset();
    }

    void noExchangeIsLostBehindTheLock_data();
    void noExchangeIsLostBehindTheLock();
    void theNextStartWritesAnEarlierRunsLines_data();
    void theNextStartWritesAnEarlierRunsLines();

private:
    std::unique_ptr<QTemporaryDir> work;
};

void TestLogLockEnds::noExchangeIsLostBehindTheLock_data()
{
    QTest::addColumn<End>("end");
    QTest::addColumn<Hold>("hold");
    const struct {
        const char* name;
        End end;
    } ends[] = {{"Disconnect", End::Disconnect},
                {"manual window's close", End::ManualWindowClose},
                {"program's end", End::ProgramEnd}};
    const struct {
        const char* name;
        Hold hold;
    } holds[] = {{"held shortly", Hold::WithinTheBound}, {"held long", Hold::PastTheBound}, {"never let go", Hold::Never}};
    for (const auto& end : ends) {
        for (const auto& hold : holds)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(end.name), QLatin1String(hold.name))))
                << end.end << hold.hold;
    }
}

void TestLogLockEnds::noExchangeIsLostBehindTheLock()
{
    QFETCH(End, end);
    QFETCH(Hold, hold);
    ORV_log_saver::SetLockWaitMs(hold == Hold::WithinTheBound ? kShortHoldBoundMs : kBoundMs);
    window->show();
    StandSim_ClearTrace();
    // The window's end leaves the test's folder: the logs are read by their whole paths.
    const QString logs = QDir::current().absoluteFilePath(QStringLiteral("logs"));
    std::unique_ptr<testsupport::HeldFileLock> held;
    QTimer letGo;
    letGo.setSingleShot(true);
    connect(&letGo, &QTimer::timeout, [&held] { held->LetGo(); });
    testsupport::EventLoopTurns turns;
    // The short hold goes at the first turn of the window thread while the end waits for the lock.
    std::unique_ptr<testsupport::TurnsWhileTheLogWaits> logWaits;
    int letGoByTurn = 0;
    // The lock is taken while the connection runs, so that its exchanges meanwhile are held too.
    const auto takeTheLock = [&]() -> bool {
        held = std::make_unique<testsupport::HeldFileLock>(logs + QStringLiteral("/eventlog.txt"), 60000);
        if (!held->Held())
            return false;
        if (hold == Hold::PastTheBound)
            letGo.start(kLongHoldMs);
        logWaits = std::make_unique<testsupport::TurnsWhileTheLogWaits>([&held, &letGoByTurn, hold] {
            if (hold == Hold::WithinTheBound && held->Held()) {
                ++letGoByTurn;
                held->LetGo();
            }
        });
        QTest::qWait(50);
        turns.Start();
        return true;
    };

    bool locked = false;
    if (end == End::ManualWindowClose) {
        // The node acquired by a connection, which the launch ends before the window opens on it.
        Acquire(QLatin1String(kSerial));
        Choose(QStringLiteral("BGARN22"));
        bool opened = false;
        WhenModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<StandartInfoDialog*>(modal);
                if (dialog == nullptr) {
                    qWarning() << "opened instead:" << modal->metaObject()->className();
                    modal->close();
                    return;
                }
                opened = true;
                // A poll or two of the window's own.
                QTest::qWait(200);
                locked = takeTheLock();
                dialog->close();
            },
            30000);
        Launch("pushButton_manual");
        QVERIFY(opened);
    } else {
        Connect();
        QTest::qWait(200);
        locked = takeTheLock();
        if (locked && end == End::Disconnect)
            Button("DisconnectButton")->click();
        if (locked && end == End::ProgramEnd) {
            window->close();
            QVERIFY(QTest::qWaitFor([this] { return !window->isVisible(); }, 30000));
        }
    }
    if (!locked)
        QSKIP(qPrintable(held->Why()));
    turns.Stop();
    logWaits->Stop();
    qInfo("turns of the window thread while the end waited for the lock: %d; longest standstill %lld ms (%lld on "
          "the clock)",
          logWaits->Turns(), turns.LongestMs(), turns.LongestOnTheClockMs());
    if (hold == Hold::WithinTheBound)
        QCOMPARE(letGoByTurn, 1);
    else
        QVERIFY2(turns.LongestMs() <= kStillHangMs, qPrintable(QString::number(turns.LongestMs())));

    // A hold let go after the end: its lines are written then, with no end to wait for them.
    if (hold == Hold::PastTheBound && end != End::ProgramEnd) {
        QVERIFY(ORV_log_saver::LinesHeld() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!letGo.isActive(), kLongHoldMs + 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 10000);
    }
    // The program's end, once its windows are gone (as the program's entry ends).
    CloseAndSwitchOff();
    QString said;
    {
        windowthread::AllowWait allow("the program's end: no window is left");
        said = ORV_log_saver::EndHeldLines();
    }
    // Left in files of their own only when the program ended before the other program let go.
    const bool endedFirst = hold == Hold::Never || (hold == Hold::PastTheBound && end == End::ProgramEnd);
    const QStringList sides =
        QDir(logs).entryList({QStringLiteral("eventlog-unwritten-*.txt")}, QDir::Files);
    QCOMPARE(sides.isEmpty(), !endedFirst);
    QCOMPARE(said.isEmpty(), !endedFirst);
    QString side;
    if (endedFirst) {
        const QString path = logs + QLatin1Char('/') + sides.first();
        QVERIFY2(said.contains(QDir::toNativeSeparators(path)), qPrintable(said));
        side = FileText(path);
    }
    const QString log = FileText(logs + QStringLiteral("/eventlog.txt"));
    // Every exchange, in the order the stand received them: the log's, then the file's.
    const QStringList logged = RequestLines(log) + RequestLines(side);
    const QStringList traced = TracedRequests();
    QVERIFY(traced.size() > 5);
    for (int i = 0; i < qMax(logged.size(), traced.size()); ++i) {
        QVERIFY2(logged.value(i).startsWith(traced.value(i, QStringLiteral("nothing"))),
                 qPrintable(QStringLiteral("exchange %1 of %2 (%3 logged): %4, the stand received %5")
                                .arg(i)
                                .arg(traced.size())
                                .arg(logged.size())
                                .arg(logged.value(i), traced.value(i))));
    }
    // Each connection's end lines come last, after its exchanges.
    const QString all = log + side;
    QCOMPARE(all.count(QLatin1String("Program started, ")), all.count(QLatin1String("Program terminated, ")));
    QVERIFY2(all.lastIndexOf(QLatin1String("Program terminated, ")) > all.lastIndexOf(QLatin1String("    Request: ")),
             qPrintable(all.right(500)));
    if (held)
        held->Release();
}

void TestLogLockEnds::theNextStartWritesAnEarlierRunsLines_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("the log writable: written at the start, marked as late") << false;
    QTest::newRow("the disk full at the start: named in the messages, written once there is room") << true;
}

// An earlier run ended while its lines waited (another program's lock, a full disk): they are in files
// of their own beside the logs. The program's start (as its entry does once the main window shows)
// writes them into the log, before any line of its own, marked as late, and removes the files; while
// the log refuses them, the main window's messages name the files, and say when the log is written again.
void TestLogLockEnds::theNextStartWritesAnEarlierRunsLines()
{
    QFETCH(bool, diskFull);
    window->show();
    LogWriteNotice::Instance().Written();
    const QString logs = QDir::current().absoluteFilePath(QStringLiteral("logs"));
    QVERIFY(QFile(logs + QStringLiteral("/eventlog.txt")).open(QIODevice::WriteOnly));
    // An id no process has (above the system's largest): the run that left the file has ended.
    const QString side = logs + QStringLiteral("/eventlog-unwritten-20260101-120000-000-2147483646.txt");
    {
        QFile file(side);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Program started, 01.01.2026 12:00:00.\r\n    an exchange of the earlier run\r\n");
    }
    if (diskFull)
        logwriting::writefault::Set(logwriting::writefault::Kind::DiskFull, 0);
    ORV_log_saver::WriteEarlierRuns();
    if (diskFull) {
        const QString named = ORV_log_saver::EarlierWaitText({QDir::toNativeSeparators(side)});
        QTRY_VERIFY_WITH_TIMEOUT(Messages().contains(named), 10000);
        QVERIFY(QFile::exists(side));
        QVERIFY(FileText(logs + QStringLiteral("/eventlog.txt")).isEmpty());
        logwriting::writefault::Set(logwriting::writefault::Kind::None);
        QTRY_VERIFY_WITH_TIMEOUT(Messages().contains(LogWriteNotice::WrittenAgainText()), 10000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 10000);
    QVERIFY(!QFile::exists(side));
    QCOMPARE(FileText(logs + QStringLiteral("/eventlog.txt")),
             QStringLiteral("Lines that an earlier run of the program could not write, written late from %1:\r\n"
                            "Program started, 01.01.2026 12:00:00.\r\n    an exchange of the earlier run\r\n"
                            "End of the lines written late.\r\n")
                 .arg(QDir::toNativeSeparators(side)));
    // A connection's lines come after them.
    Connect();
    QTRY_VERIFY_WITH_TIMEOUT(RequestLines(EventLog()).size() > 0, 10000);
    QVERIFY(EventLog().indexOf(QLatin1String("End of the lines written late.")) < EventLog().lastIndexOf(QLatin1String("Program started, ")));
}

ORV_APP_TEST_MAIN(TestLogLockEnds, "en_US.UTF-8")
#include "tst_loglockends.moc"
