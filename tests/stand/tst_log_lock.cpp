// Another program holds the system's lock on the exchange logs (a second copy of the program handing
// its lines over, or one stopped while it held it): an opening never waits for it, a writer waits for
// it in its own thread, and a stop gives it up at its bound, saying how many lines it gave up.

#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/logfilelines.h"

#include <QDir>
#include <QElapsedTimer>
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
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        folder.reset();
    }

    void anotherProgramsLockKeepsNoOpeningWaiting();
    void stopWaitsForAnotherProgramsLockInTheWriterThread();
    void stopGivesUpALockNeverLetGo_data();
    void stopGivesUpALockNeverLetGo();

private:
    std::unique_ptr<QTemporaryDir> folder;
};

namespace {

// Far above what a loaded machine takes for an opening, far below another program's hold of the lock.
constexpr qint64 kOpeningBoundMs = 1500;

} // namespace

// Another program holds the logs' lock: an opening does not wait for it (a connection is made on the
// window's thread), and every line is in the log once the lock is free.
void TestLogLock::anotherProgramsLockKeepsNoOpeningWaiting()
{
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    testsupport::HeldFileLock held(kEventLog, 5 * kOpeningBoundMs);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    ORV_log_saver saver;
    QElapsedTimer opening;
    opening.start();
    QVERIFY(saver.OpenLogs());
    QVERIFY2(opening.elapsed() < kOpeningBoundMs, qPrintable(QString::number(opening.elapsed())));
    saver.start();
    saver.append_message(QStringLiteral("queued while the lock was held"));
    QTRY_VERIFY(saver.WaitingForLock());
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
    testsupport::HeldFileLock held(kEventLog, 5 * kOpeningBoundMs);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    // Meanwhile another opening (a connection made by the window) is refused at once: this writer
    // still holds the files, but not the process's lock on them while it waits.
    int calls = 0;
    int callsWhileWaiting = 0;
    qint64 otherOpeningMs = -1;
    bool otherOpened = true;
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
            }
            if (callsWhileWaiting == 10)
                held.Release();
        });
        saver.LogStop();
    }
    QVERIFY2(callsWhileWaiting >= 10, qPrintable(QStringLiteral("%1 calls, %2 while waiting").arg(calls).arg(callsWhileWaiting)));
    QVERIFY(!otherOpened);
    QVERIFY2(otherOpeningMs >= 0 && otherOpeningMs < kOpeningBoundMs, qPrintable(QString::number(otherOpeningMs)));
    const QStringList lines = Lines(kEventLog);
    QVERIFY(Matches(lines.value(lines.size() - 2), QStringLiteral("Program terminated, ") + kDate + "\\."));
}

void TestLogLock::stopGivesUpALockNeverLetGo_data()
{
    QTest::addColumn<bool>("letsGo");
    QTest::newRow("a hold let go soon: every line written") << true;
    QTest::newRow("a holder that never lets go: given up at the bound, and said") << false;
}

// Another program holds the logs' lock from before the writer's first hand-over through its stop: a
// short hold ends with every line written; one that is never let go (a program stopped while it held
// it) is given up at the bound, the stop goes on without writing a line past the lock, and the next
// hand-over that gets the lock says how many lines were given up and why.
void TestLogLock::stopGivesUpALockNeverLetGo()
{
    QFETCH(bool, letsGo);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    const qint64 bound = ORV_log_saver::kLockGiveUpMs;
    testsupport::HeldFileLock held(kEventLog, 10 * bound);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));
    const int64_t givenUpBefore = ORV_log_saver::LinesGivenUp();

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    saver.append_message(QStringLiteral("queued while the lock was held"));
    QTRY_VERIFY(saver.WaitingForLock());
    QElapsedTimer stop;
    {
        int waitingCalls = 0;
        StandClock::WaitHook hook([&] {
            if (letsGo && saver.WaitingForLock() && ++waitingCalls == 10)
                held.LetGo();
        });
        stop.start();
        saver.LogStop();
    }
    const qint64 stopMs = stop.elapsed();
    QVERIFY(saver.isFinished());
    const int64_t givenUp = ORV_log_saver::LinesGivenUp() - givenUpBefore;
    if (letsGo) {
        QVERIFY2(stopMs < bound, qPrintable(QString::number(stopMs)));
        QCOMPARE(givenUp, int64_t(0));
        const QStringList lines = Lines(kEventLog);
        QCOMPARE(lines.value(1), QStringLiteral("queued while the lock was held"));
        QVERIFY(Matches(lines.value(2), QStringLiteral("Program terminated, ") + kDate + "\\."));
        return;
    }
    // The bound, and the writer's end after it: far below what the holder keeps the lock.
    QVERIFY2(stopMs >= bound - 50 && stopMs < 3 * bound, qPrintable(QString::number(stopMs)));
    // Each log's start line, the headers of the two logs made anew (the holder made the event log),
    // the event log's message, and each log's end line and blank line.
    QCOMPARE(givenUp, int64_t(3 + 2 + 1 + 3 * 2));
    for (const QString& file : {kEventLog, kErrorLog, kConnLog})
        QVERIFY2(ReadAll(file).isEmpty(), qPrintable(file));

    held.Release();
    ORV_log_saver next;
    QVERIFY(next.OpenLogs());
    next.start();
    next.LogStop();
    const QStringList lines = Lines(kEventLog);
    const QString said = QStringLiteral("%1 lines were not written to the exchange log: another program held its lock "
                                        "for more than %2 s.")
                             .arg(givenUp)
                             .arg(bound / 1000);
    QCOMPARE(lines.value(0), said);
    QVERIFY(Matches(lines.value(1), QStringLiteral("Program started, ") + kDate + "\\."));
    QCOMPARE(ORV_log_saver::GivenUpText(givenUp), said);
}

QTEST_GUILESS_MAIN(TestLogLock)
#include "tst_log_lock.moc"
