// Another program holds the system's lock on the exchange logs (a second copy of the program handing
// its lines over, or one stopped while it held it): an opening never waits for it, nor does a producer
// of lines or a running writer; a stop waits for it in the writer's thread up to its bound; no line is
// lost: what could not be written is held and written in order once the lock is free, and what the
// program's end still holds goes to files of its own beside the logs, which it names.

#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "tests/support/debuglines.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/logfilelines.h"
#include "tests/support/sanitized.h"
#include "tests/support/startfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <cstdint>
#include <memory>

// The log files' paths and lines (logfilelines.h).
using namespace testsupport;

class TestLogLock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The log keeps the codec of its first opening for the whole process.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    }
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        QVERIFY(QDir::setCurrent(folder->path()));
    }
    void cleanup()
    {
        // What a failed row left held is not left to the next row's folder.
        ORV_log_saver::EndHeldLines(0);
        ORV_log_saver::SetLockWaitMs(ORV_log_saver::kLockWaitMs);
        QDir::setCurrent(testsupport::StartFolder());
        folder.reset();
    }

    void anotherProgramsLockKeepsNoOpeningWaiting();
    void stopWaitsForAnotherProgramsLockInTheWriterThread();
    void aStopLeavesNoLineBehindTheLock_data();
    void aStopLeavesNoLineBehindTheLock();
    void aRunningWriterHoldsItsLinesAsideInOrder();

private:
    std::unique_ptr<QTemporaryDir> folder;
};

namespace {

// Another program's hold of the lock in the opening rows: what decides them is that an opening returns
// while it still holds it, so it is a hang bound only, far above what a loaded machine takes for an
// opening (the figure is bench_loglock's); a stop's wait for the lock outlasts it (kPastTheHoldMs), so that
// an opening that waited for the lock would return only once the hold is over.
constexpr int kOpeningHoldMs = 15000;
constexpr unsigned long kPastTheHoldMs = 10 * kOpeningHoldMs;

// How long another program holds the logs' lock against the bound of a stop's wait for it.
enum class Hold { WithinTheBound, PastTheBound, Never };

} // namespace

// Another program holds the logs' lock: an opening does not wait for it (a connection is made on the
// window's thread), and every line is in the log once the lock is free.
void TestLogLock::anotherProgramsLockKeepsNoOpeningWaiting()
{
    ORV_log_saver::SetLockWaitMs(kPastTheHoldMs);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    testsupport::HeldFileLock held(kEventLog, kOpeningHoldMs);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    ORV_log_saver saver;
    QElapsedTimer opening;
    opening.start();
    QVERIFY(saver.OpenLogs());
    // Returned while the other program holds the lock: it did not wait for it.
    QVERIFY2(held.StillHeld(), qPrintable(QStringLiteral("the opening returned after the hold, %1 ms").arg(opening.elapsed())));
    saver.start();
    saver.append_message(QStringLiteral("queued while the lock was held"));
    // The running writer does not wait for the lock: it holds the lines aside.
    QTRY_VERIFY(ORV_log_saver::LinesHeld() >= 2);
    QVERIFY(!saver.WaitingForLock());
    QCOMPARE(ReadAll(kEventLog), QByteArray());

    held.Release();
    saver.LogStop();
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.size(), 4);
    QVERIFY(Matches(lines.at(0), QStringLiteral("Program started, ") + kDate + "\\."));
    QCOMPARE(lines.at(1), QStringLiteral("queued while the lock was held"));
    QVERIFY(Matches(lines.at(2), QStringLiteral("Program terminated, ") + kDate + "\\."));
}

// Another program takes the logs' lock once everything is written: the end lines wait for it in the
// writer thread, and a stop on a thread that hooked its waits (the window's) goes on calling its hook.
void TestLogLock::stopWaitsForAnotherProgramsLockInTheWriterThread()
{
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    saver.append_message(QStringLiteral("written before the lock was taken"));
    QTRY_VERIFY(Lines(kEventLog).contains(QStringLiteral("written before the lock was taken")));
    // The stop waits for the lock until the test lets it go, past the hold if need be.
    ORV_log_saver::SetLockWaitMs(kPastTheHoldMs);
    testsupport::HeldFileLock held(kEventLog, kOpeningHoldMs);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    // Meanwhile another opening (a connection made by the window) is refused at once: this writer
    // still holds the files, but not the process's lock on them while it waits.
    int calls = 0;
    int callsWhileWaiting = 0;
    qint64 otherOpeningMs = -1;
    bool otherOpened = true;
    bool heldAfterTheOtherOpening = false;
    {
        StandClock::WaitHook hook([&] {
            ++calls;
            if (!saver.WaitingForLock())
                return;
            if (++callsWhileWaiting == 1) {
                QElapsedTimer opening;
                opening.start();
                ORV_log_saver other;
                otherOpened = other.OpenLogs();
                otherOpeningMs = opening.elapsed();
                heldAfterTheOtherOpening = held.StillHeld();
            }
            if (callsWhileWaiting == 10)
                held.Release();
        });
        saver.LogStop();
    }
    QVERIFY2(callsWhileWaiting >= 10, qPrintable(QStringLiteral("%1 calls, %2 while waiting").arg(calls).arg(callsWhileWaiting)));
    QVERIFY(!otherOpened);
    // Refused while the other program still held the lock: it did not wait for it either.
    QVERIFY2(otherOpeningMs >= 0 && heldAfterTheOtherOpening,
             qPrintable(QStringLiteral("the other opening returned after the hold, %1 ms").arg(otherOpeningMs)));
    const QStringList lines = Lines(kEventLog);
    QVERIFY(Matches(lines.value(lines.size() - 2), QStringLiteral("Program terminated, ") + kDate + "\\."));
}

void TestLogLock::aStopLeavesNoLineBehindTheLock_data()
{
    QTest::addColumn<int>("hold");
    QTest::newRow("let go within the stop's bound: the stop writes them") << int(Hold::WithinTheBound);
    QTest::newRow("let go after the stop's bound: written once let go, before the next writer's") << int(Hold::PastTheBound);
    QTest::newRow("never let go: the program's end writes them to files of their own") << int(Hold::Never);
}

// Another program holds the logs' lock from before the writer's first hand-over through its stop. A
// hold let go within the stop's bound ends with every line written by the stop; one let go later has
// the stop go on at the bound and the lines held, written as soon as the lock is free, before the next
// writer's; one never let go (a program stopped while it held it) leaves them to the program's end,
// which waits its bound and then writes them to files of their own beside the logs, named in its word.
void TestLogLock::aStopLeavesNoLineBehindTheLock()
{
    QFETCH(int, hold);
    testsupport::DebugLines said;
    // The other program's hold is real time; the bound is made short to keep the rows short (a second:
    // ten of it bound what the stop and the program's end take past it, writing the held lines' files
    // on a loaded machine), but for the hold let go within it: there the bound is only a hang bound,
    // ten times a stop's usual bound, which the program's end of the hold (once let go) keeps far
    // within on a loaded machine too, and the hold outlasts it, so that only the test's let-go ends
    // the stop's wait before it.
    const bool within = Hold(hold) == Hold::WithinTheBound;
    const qint64 bound = within ? 50000 : 1000;
    ORV_log_saver::SetLockWaitMs(bound);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    testsupport::HeldFileLock held(kEventLog, within ? int(2 * bound) : 30000);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));
    const int64_t leftBefore = ORV_log_saver::LinesLeftHeld();

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    saver.append_message(QStringLiteral("queued while the lock was held"));
    QTRY_VERIFY(ORV_log_saver::LinesHeld() > 0);
    QElapsedTimer stop;
    {
        int waitingCalls = 0;
        StandClock::WaitHook hook([&] {
            if (Hold(hold) == Hold::WithinTheBound && saver.WaitingForLock() && ++waitingCalls == 10)
                held.LetGo();
        });
        stop.start();
        saver.LogStop();
    }
    const qint64 stopMs = stop.elapsed();
    QVERIFY(saver.isFinished());
    // Each log's start line, the headers of the two logs made anew (the holder made the event log),
    // the event log's message, and each log's end line and blank line.
    const int64_t lines = 3 + 2 + 1 + 3 * 2;
    const QStringList written{QStringLiteral("Program started, ") + kDate + "\\.", QStringLiteral("queued while the lock was held"),
                              QStringLiteral("Program terminated, ") + kDate + "\\.", QString()};
    if (within) {
        // The stop wrote them once let go, not at its bound: nothing held, nothing said of lines held.
        QVERIFY2(stopMs < bound, qPrintable(QString::number(stopMs)));
        QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
        QCOMPARE(said.Lines().filter(QStringLiteral("LOGSAVER:")), QStringList());
        QVERIFY(MatchesAll(Lines(kEventLog), written));
        return;
    }
    // The bound, and the writer's end after it: far below what the holder keeps the lock.
    QVERIFY2(stopMs >= bound - 50 && stopMs < 10 * bound, qPrintable(QString::number(stopMs)));
    QCOMPARE(ORV_log_saver::LinesHeld(), lines);
    QCOMPARE(ORV_log_saver::LinesLeftHeld() - leftBefore, lines);
    // The stop says every line that waits, those the running writer held before it too: the count the
    // program's end says of them as well.
    QCOMPARE(said.Lines().filter(QStringLiteral("LOGSAVER:")), QStringList{QStringLiteral("LOGSAVER: ") + ORV_log_saver::HeldText(lines)});
    for (const QString& file : {kEventLog, kErrorLog, kConnLog})
        QVERIFY2(ReadAll(file).isEmpty(), qPrintable(file));

    if (Hold(hold) == Hold::Never) {
        QElapsedTimer end;
        end.start();
        const QString ended = ORV_log_saver::EndHeldLines();
        QVERIFY2(end.elapsed() >= bound - 50 && end.elapsed() < 10 * bound, qPrintable(QString::number(end.elapsed())));
        const QStringList sides = QDir(QStringLiteral("logs")).entryList({QStringLiteral("*-unwritten-*.txt")}, QDir::Files, QDir::Name);
        QCOMPARE(sides.size(), 3);
        const QString eventSide =
            QStringLiteral("logs/") + sides.filter(QRegularExpression(QStringLiteral("^eventlog-unwritten-"))).value(0);
        QVERIFY(MatchesAll(Lines(eventSide), written));
        // Named in the word, each log's file in the logs' order.
        QStringList named;
        for (const QString& log : {QStringLiteral("eventlog"), QStringLiteral("erroreventlog"), QStringLiteral("connerrlog")}) {
            const QStringList side = sides.filter(QRegularExpression(QStringLiteral("^") + log + QStringLiteral("-unwritten-")));
            QCOMPARE(side.size(), 1);
            named << QDir::toNativeSeparators(QFileInfo(QStringLiteral("logs/") + side.first()).absoluteFilePath());
        }
        QCOMPARE(ended, ORV_log_saver::SideFilesText(lines, named));
        QVERIFY2(ended.startsWith(QStringLiteral("%1 lines of the exchange log were written to ").arg(lines)), qPrintable(ended));
        QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
        QVERIFY(ReadAll(kEventLog).isEmpty());
        return;
    }

    // Let go: the lines are written at once, though no writer runs, and a writer opened next adds its
    // own behind them.
    held.Release();
    QTRY_COMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    QVERIFY(MatchesAll(Lines(kEventLog), written));
    ORV_log_saver next;
    QVERIFY(next.OpenLogs());
    next.start();
    next.append_message(QStringLiteral("the next writer's"));
    next.LogStop();
    QVERIFY(MatchesAll(Lines(kEventLog), written + QStringList{QStringLiteral("Program started, ") + kDate + "\\.",
                                                                QStringLiteral("the next writer's"),
                                                                QStringLiteral("Program terminated, ") + kDate + "\\.",
                                                                QString()}));
    QCOMPARE(ORV_log_saver::EndHeldLines(), QString());
}

// A writer runs while another program holds the logs' lock and its producers queue far more than the
// queue and the memory for held lines take: no producer waits for that program (each message is
// queued within a bound far below its hold), the lines past memory's bound go to a file of the
// program's own, and once the lock is free every line is in the log, in order, and the file is gone.
void TestLogLock::aRunningWriterHoldsItsLinesAsideInOrder()
{
    constexpr int kMessages = 6000;
    // Some 6 MB of lines: over the memory's bound for held lines (4 MB) and twenty queues.
    const QString filler(1000, QLatin1Char('x'));
    // A queue's wait for the writer's pass, which may write 4 MB to the side file (1.1 s seen under the
    // thread sanitizer on a loaded machine): only a hang bound, ten times that; what decides is that
    // every push returned while the other program still held the lock (the figure is bench_loglock's).
    constexpr qint64 kPushHangMs = 10 * (testsupport::kSanitized ? 5000 : 1000);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    testsupport::HeldFileLock held(kEventLog, 120000);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    qint64 longestPushMs = 0;
    QElapsedTimer push;
    for (int i = 0; i < kMessages; ++i) {
        push.start();
        saver.append_message(QString::number(i) + QLatin1Char(' ') + filler);
        longestPushMs = qMax(longestPushMs, push.elapsed());
    }
    QVERIFY2(held.StillHeld(), qPrintable(QStringLiteral("the pushes returned after the hold, the longest %1 ms").arg(longestPushMs)));
    QVERIFY2(longestPushMs < kPushHangMs, qPrintable(QString::number(longestPushMs)));
    QTRY_VERIFY_WITH_TIMEOUT(saver.QueuedCount() == 0 && ORV_log_saver::LinesHeld() >= kMessages, 20000);
    QVERIFY(held.StillHeld());
    QVERIFY(ReadAll(kEventLog).isEmpty());
    const QStringList sides = QDir(QStringLiteral("logs")).entryList({QStringLiteral("eventlog-unwritten-*.txt")}, QDir::Files);
    QCOMPARE(sides.size(), 1);

    held.Release();
    QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 20000);
    saver.LogStop();
    const QStringList lines = Lines(kEventLog);
    QVERIFY2(Matches(lines.value(0), QStringLiteral("Program started, ") + kDate + "\\."), qPrintable(lines.value(0).left(80)));
    for (int i = 0; i < kMessages; ++i) {
        if (lines.value(1 + i) != QString::number(i) + QLatin1Char(' ') + filler)
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(1 + i).arg(lines.value(1 + i).left(40))));
    }
    QVERIFY(Matches(lines.value(1 + kMessages), QStringLiteral("Program terminated, ") + kDate + "\\."));
    QVERIFY(QDir(QStringLiteral("logs")).entryList({QStringLiteral("*-unwritten-*")}, QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestLogLock)
#include "tst_log_lock.moc"
