// The holders of the exchange log's lock in this process (a writer's hand-over, a line written
// directly, the keeper of held lines, the program's end) are not another program: each waits for the
// one that writes, however long it writes, and never holds its lines for it nor says that another
// program keeps them; only another program's lock does. And what is held for one logs folder (its
// failures, their word to the technician, its count) is its own: two folders in one process do not meet.

#include "stand/log/heldlines.h"
#include "stand/log/logappend.h"
#include "stand/log/logslock.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_saver.h"
#include "tests/support/debuglines.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/heldlogfolder.h"
#include "tests/support/logfilelines.h"
#include "tests/support/lognotices.h"
#include "tests/support/stalledlogwrite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace testsupport;
using logwriting::HeldLines;
using logwriting::LogsLock;
using logwriting::writefault::Kind;

namespace {

constexpr unsigned long kLockWaitMs = 100;
// The process's own holder writes for three times the stop's bound for another program's lock.
constexpr int kStallMs = 3 * static_cast<int>(kLockWaitMs);
constexpr int kHeld = 20;

QString Held(int number)
{
    return QStringLiteral("held line %1").arg(number);
}

QStringList LogPaths()
{
    QStringList paths;
    for (const QString& log : {kEventLog, kErrorLog, kConnLog})
        paths << QFileInfo(log).absoluteFilePath();
    return paths;
}

// Who takes the lock while this process's own holder writes.
enum class Taker { Stop, DirectLine, ProgramEnd };

const QRegularExpression& AnotherProgram()
{
    static const QRegularExpression words(QStringLiteral("another program"));
    return words;
}

} // namespace

class TestLogOwnHolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }
    void init()
    {
        folder = std::make_unique<HeldLogFolder>();
        QVERIFY(folder->Valid());
        ORV_log_saver::SetLockWaitMs(kLockWaitMs);
        QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    }
    void cleanup() { folder.reset(); }

    void aHolderOfThisProcessIsNotAnotherProgram_data();
    void aHolderOfThisProcessIsNotAnotherProgram();
    void noHolderOfThisProcessWaitsBehindAnotherProgramsLock();
    void aKeeperHeldUpLosesNoLineWhileTheDiskTakesThem();
    void twoFoldersInOneProcessDoNotMeet();

private:
    std::unique_ptr<HeldLogFolder> folder;
};

void TestLogOwnHolders::aHolderOfThisProcessIsNotAnotherProgram_data()
{
    QTest::addColumn<int>("taker");
    QTest::newRow("a stop while the keeper writes the held lines") << int(Taker::Stop);
    QTest::newRow("a line written directly while the keeper writes the held lines") << int(Taker::DirectLine);
    QTest::newRow("the program's end while a line written directly is on its way") << int(Taker::ProgramEnd);
}

// The writer is never started: its hand-overs (the stop's too) run on this thread, one at a time.
void TestLogOwnHolders::aHolderOfThisProcessIsNotAnotherProgram()
{
    QFETCH(int, taker);
    LogNotices told;
    DebugLines said;
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    QStringList expected;
    std::unique_ptr<StalledLogWrite> stall;
    if (Taker(taker) == Taker::ProgramEnd) {
        // The line's hand-over holds the lock, stalled; lines that a disk refused are held meanwhile,
        // which the keeper and then the end take on.
        stall = std::make_unique<StalledLogWrite>(kStallMs);
        std::thread line([&saver] { saver.WriteEventLine(QStringLiteral("written directly")); });
        QTRY_VERIFY(stall->Started());
        logwriting::LogBytes bytes;
        for (int i = 0; i < kHeld; ++i)
            bytes[0] += Held(i).toUtf8() + "\r\n";
        HeldLines::Instance().Add(LogPaths(), bytes, false, true);
        stall->Meanwhile();
        const QString end = ORV_log_saver::EndHeldLines(0);
        line.join();
        // Nothing was left for files of their own: every line is in the log.
        QCOMPARE(end, QString());
        expected << QStringLiteral("written directly");
        for (int i = 0; i < kHeld; ++i)
            expected << Held(i);
        QCOMPARE(Lines(kEventLog), expected);
    } else {
        {
            HeldFileLock other(kEventLog, 120000);
            if (!other.Held())
                QSKIP(qPrintable(other.Why()));
            for (int i = 0; i < kHeld; ++i)
                saver.WriteEventLine(Held(i));
            QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(kHeld));
            stall = std::make_unique<StalledLogWrite>(kStallMs);
        }
        // The other program is gone: the keeper writes the held lines, stalled.
        QTRY_VERIFY(stall->Started());
        stall->Meanwhile();
        for (int i = 0; i < kHeld; ++i)
            expected << QRegularExpression::escape(Held(i));
        if (Taker(taker) == Taker::Stop) {
            saver.LogStop();
            // The log was made new by the opening: its header comes with the opening's line.
            expected << QStringLiteral("Log file created, ") + kDate + "\\." << QStringLiteral("Program started, ") + kDate + "\\."
                     << QStringLiteral("Program terminated, ") + kDate + "\\." << QString();
        } else {
            saver.WriteEventLine(QStringLiteral("written directly"));
            expected << QStringLiteral("written directly");
        }
        QVERIFY(stall->Ended());
        QVERIFY(MatchesAll(Lines(kEventLog), expected));
    }
    QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    QVERIFY(!stall->SawWaitingForAnotherProgram());
    QCOMPARE(said.Lines().filter(AnotherProgram()), QStringList());
    QCOMPARE(told.Texts().filter(AnotherProgram()), QStringList());
    saver.LogStop();
}

// Another program holds the lock and a stop waits for it: a holder of this process that tries it once
// (a running writer's hand-over) is told that it is held while the stop still waits, not after it.
void TestLogOwnHolders::noHolderOfThisProcessWaitsBehindAnotherProgramsLock()
{
    HeldFileLock other(kEventLog, 120000);
    if (!other.Held())
        QSKIP(qPrintable(other.Why()));
    QFile stopping(kEventLog);
    QFile running(kEventLog);
    QVERIFY(stopping.open(QIODevice::Append) && running.open(QIODevice::Append));
    // The stop waits until the other program lets go (the test's, below), far past the try's return:
    // a try that waited behind it would return only once it ended. A hang bound, within the hold.
    constexpr int64_t kStopWaitMs = 60000;
    std::atomic<bool> waiting{false};
    std::atomic<bool> given{false};
    std::thread stop([&] {
        const LogsLock lock(stopping.handle(), &waiting, LogsLock::SteadyMs() + kStopWaitMs);
        given = lock.Given();
    });
    QTRY_VERIFY(waiting);
    QVERIFY(ORV_log_saver::AnyWaitingForLock());
    QElapsedTimer tried;
    tried.start();
    bool stopStillWaiting = false;
    bool otherStillHolding = false;
    {
        const LogsLock once(running.handle(), nullptr, 0);
        stopStillWaiting = waiting.load();
        otherStillHolding = other.StillHeld();
        QVERIFY(!once.Given());
    }
    const qint64 took = tried.elapsed();
    other.Release();
    stop.join();
    QVERIFY2(stopStillWaiting && otherStillHolding,
             qPrintable(QStringLiteral("the try returned after the stop's wait, %1 ms").arg(took)));
    // The stop takes it once the other program lets go.
    QVERIFY(given);
    QVERIFY(!ORV_log_saver::AnyWaitingForLock());
}

// The keeper waits behind this process's own holder of the lock (or gets no turn on a busy machine)
// while lines are held past what memory keeps: they go to files of their own on the adding thread, and
// none is lost, since the disk takes them.
void TestLogOwnHolders::aKeeperHeldUpLosesNoLineWhileTheDiskTakesThem()
{
    constexpr int kParts = 5;
    constexpr int kPartLines = 1000;
    constexpr int kWidth = 1000;
    QFile event(kEventLog);
    QVERIFY(event.open(QIODevice::Append));
    const int64_t lostBefore = HeldLines::Instance().LostTotal();
    {
        const LogsLock holding(event.handle(), nullptr, 0);
        QVERIFY(holding.Given());
        for (int part = 0; part < kParts; ++part) {
            logwriting::LogBytes bytes;
            for (int i = 0; i < kPartLines; ++i) {
                const QString head = Held(part * kPartLines + i) + QLatin1Char(' ');
                bytes[0] += (head + QString(kWidth - head.size(), QLatin1Char('x'))).toUtf8() + "\r\n";
            }
            HeldLines::Instance().Add(LogPaths(), bytes, false);
        }
        QCOMPARE(HeldLines::Instance().LostTotal(), lostBefore);
        QVERIFY(HeldLines::Instance().MemoryBytes() <= HeldLines::kMemoryBytes);
        QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(kParts * kPartLines));
    }
    // Let go: every line in the log, in order.
    QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 30000);
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.size(), kParts * kPartLines);
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(Held(i) + QLatin1Char(' ')))
            QFAIL(qPrintable(lines.at(i).left(30)));
    }
}

// One logs folder's disk refuses while another's waits for another program's lock: each folder's
// word is its own (what its stop says of its lines, with its own count; a failure told and the log
// written again, once per folder).
void TestLogOwnHolders::twoFoldersInOneProcessDoNotMeet()
{
    LogNotices told;
    DebugLines said;
    const QString first = QDir::currentPath();
    QTemporaryDir secondFolder;
    QVERIFY(secondFolder.isValid());
    const QString second = secondFolder.path();
    const auto failures = [&told] {
        return told.Texts().filter(QRegularExpression(QStringLiteral("^The exchange log is not being written"))).size();
    };
    const auto writtenAgain = [&told] { return told.Texts().count(LogWriteNotice::WrittenAgainText()); };

    // The first folder's disk is full.
    logwriting::writefault::Set(Kind::DiskFull, 0, {first});
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.WriteEventLine(QStringLiteral("first folder's line"));
        QTRY_COMPARE(failures(), 1);
        saver.LogStop();
    }
    const QString firstLog = QFileInfo(kEventLog).absoluteFilePath();
    QVERIFY(HeldLines::Instance().Lines(firstLog) > 0);

    // The second's lock is another program's: its stop says so, of its own lines.
    QVERIFY(QDir::setCurrent(second) && QDir().mkpath(QStringLiteral("logs")));
    const QString secondLog = QFileInfo(kEventLog).absoluteFilePath();
    {
        HeldFileLock other(kEventLog, 120000);
        if (!other.Held())
            QSKIP(qPrintable(other.Why()));
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.WriteEventLine(QStringLiteral("second folder's line"));
        saver.LogStop();
        const int64_t waiting = HeldLines::Instance().Lines(secondLog);
        QVERIFY(waiting > 0 && waiting < ORV_log_saver::LinesHeld());
        QCOMPARE(said.Lines().filter(QStringLiteral("LOGSAVER:")).filter(AnotherProgram()),
                 QStringList() << QStringLiteral("LOGSAVER: ") + ORV_log_saver::HeldText(waiting, secondLog));
        QVERIFY(ORV_log_saver::HeldText(waiting, secondLog).contains(AnotherProgram()));
        QVERIFY(!ORV_log_saver::HeldText(1, firstLog).contains(AnotherProgram()));
    }
    QTRY_COMPARE(HeldLines::Instance().Lines(secondLog), int64_t(0));
    // The second folder never failed: nothing was said of it being written again.
    QCOMPARE(writtenAgain(), 0);

    // The second folder's disk fills up too while the first's failure goes on: told as well.
    logwriting::writefault::Set(Kind::DiskFull, 0, {first, second});
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.WriteEventLine(QStringLiteral("second folder's late line"));
        QTRY_COMPARE(failures(), 2);
        saver.LogStop();
    }
    // Room in both: each said written again, once.
    logwriting::writefault::Set(Kind::None);
    QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 10000);
    QTRY_COMPARE(writtenAgain(), 2);
    QVERIFY(Lines(kEventLog).contains(QStringLiteral("second folder's late line")));
    QVERIFY(Lines(first + QLatin1Char('/') + kEventLog).contains(QStringLiteral("first folder's line")));
}

QTEST_GUILESS_MAIN(TestLogOwnHolders)
#include "tst_log_ownholders.moc"
