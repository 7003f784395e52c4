// Lines of the exchange log held behind another program's lock are given up only once they are in the
// log: held in memory or in files of their own, when the lock is let go while the disk is full or the
// folder cannot be written, or when the program ends first and starts again, every line is in the log
// afterwards, in order (an earlier run's marked as late), and what the technician was told of them
// stays true or is corrected. The disk that refuses the lines is the writers' stand-in for one
// (logwriting::writefault), which every write of the logs and of their files of their own passes; the
// real full disk is in tst_log_files (where a small file system can be made).

#include "stand/log/heldlines.h"
#include "stand/log/logappend.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/heldlogfolder.h"
#include "tests/support/logfilelines.h"
#include "tests/support/lognotices.h"
#include "tests/support/shard.h"
#include "tests/support/smallfilesystem.h"
#include "tests/support/startfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>

using namespace testsupport;
using logwriting::writefault::Kind;

namespace {

// How many lines wait when the lock is let go: a few, or more than the 4 MB that memory may hold; in
// files of their own either way, from the moment they are held.
enum class HeldIn { Memory, SideFiles };
// What meets them at the hand-over.
enum class Meets { DiskFull, UnwritableFolder, ProgramEndAndStart };

QString Message(int number, int width)
{
    const QString head = QStringLiteral("held line %1 ").arg(number, 5, 10, QLatin1Char('0'));
    return head + QString(width - head.size(), QLatin1Char('x'));
}

QStringList SideFiles()
{
    return QDir(QStringLiteral("logs")).entryList({QStringLiteral("*-unwritten-*.txt")}, QDir::Files, QDir::Name);
}

} // namespace

class TestLogHeld : public QObject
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
        if (!CurrentRowInThisShard())
            QSKIP("another share's row");
        folder = std::make_unique<HeldLogFolder>();
        QVERIFY(folder->Valid());
    }
    void cleanup() { folder.reset(); }

    void everyHeldLineReachesTheLog_data();
    void everyHeldLineReachesTheLog();
    void aWritersOwnLinesWaitForTheDisk_data();
    void aWritersOwnLinesWaitForTheDisk();
    void aLineWrittenDirectlyWaitsForTheDisk();
    void aRealFullDiskKeepsTheHeldFiles();
    void anOpeningTakesAnEarlierRunsFiles();

private:
    std::unique_ptr<HeldLogFolder> folder;
};

void TestLogHeld::everyHeldLineReachesTheLog_data()
{
    QTest::addColumn<int>("heldIn");
    QTest::addColumn<int>("meets");
    const struct
    {
        const char* name;
        HeldIn heldIn;
    } helds[] = {{"200 lines", HeldIn::Memory}, {"4,600 lines of 1 kB", HeldIn::SideFiles}};
    const struct
    {
        const char* name;
        Meets meets;
    } meetings[] = {{"the disk full at the hand-over", Meets::DiskFull},
                    {"the folder unwritable at the hand-over", Meets::UnwritableFolder},
                    {"the program ended and started again on a full disk", Meets::ProgramEndAndStart}};
    for (const auto& held : helds) {
        for (const auto& meeting : meetings)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(held.name), QLatin1String(meeting.name))))
                << int(held.heldIn) << int(meeting.meets);
    }
}

void TestLogHeld::everyHeldLineReachesTheLog()
{
    QFETCH(int, heldIn);
    QFETCH(int, meets);
    const bool inSides = HeldIn(heldIn) == HeldIn::SideFiles;
    const int count = inSides ? 4600 : 200;
    const int width = inSides ? 1000 : 60;
    testsupport::LogNotices told;
    // The stop's wait for the lock is short: the rows do not wait for it.
    ORV_log_saver::SetLockWaitMs(100);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    HeldFileLock held(kEventLog, 120000);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));

    auto saver = std::make_unique<ORV_log_saver>();
    QVERIFY(saver->OpenLogs());
    saver->start();
    for (int i = 0; i < count; ++i)
        saver->append_message(Message(i, width));
    // The start line and every message held, behind the lock.
    QTRY_VERIFY_WITH_TIMEOUT(saver->QueuedCount() == 0 && ORV_log_saver::LinesHeld() >= count + 1, 30000);
    // On the disk, not in memory: a program killed now would lose none of them.
    QTRY_COMPARE(logwriting::HeldLines::Instance().MemoryBytes(), int64_t(0));
    QCOMPARE(SideFiles().filter(QRegularExpression(QStringLiteral("^eventlog-"))).size(), 1);
    QVERIFY(ReadAll(kEventLog).isEmpty());

    QStringList expected{QStringLiteral("Program started, ") + kDate + "\\."};
    for (int i = 0; i < count; ++i)
        expected << QRegularExpression::escape(Message(i, width));
    const QStringList ends{QStringLiteral("Program terminated, ") + kDate + "\\.", QString()};

    // The moment a held line is on its way into the log it still counts as held: nobody reads
    // "nothing held" before it is there.
    std::atomic<int64_t> heldWhileWritten{-1};
    const auto watchTheLog = [&heldWhileWritten] {
        logwriting::writefault::Watch([&heldWhileWritten](const QString& file) {
            int64_t none = -1;
            if (file.endsWith(QLatin1String("/eventlog.txt")) || file == kEventLog)
                heldWhileWritten.compare_exchange_strong(none, ORV_log_saver::LinesHeld());
        });
    };

    if (Meets(meets) != Meets::ProgramEndAndStart) {
        // Another part of the disk takes a few lines (the last of them cut short), then refuses the rest.
        const bool full = Meets(meets) == Meets::DiskFull;
        logwriting::writefault::Set(full ? Kind::DiskFull : Kind::Unwritable, full ? 5 * width + width / 2 : 0);
        held.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!told.Texts().isEmpty(), 10000);
        // Tried again meanwhile, refused again, and not told again.
        QTest::qWait(3 * logwriting::HeldLines::kRetryAfterFailureMs);
        QCOMPARE(told.Texts().size(), 1);
        const QString failure = told.Texts().first();
        QVERIFY2(failure.contains(full ? QLatin1String("No space left on device") : QLatin1String("Permission denied"))
                     && failure.endsWith(QLatin1String("Its lines are kept and written to it as soon as it can be written again.")),
                 qPrintable(failure));
        // A file of its own goes in whole or not at all: nothing went in; it waits, still there.
        const QStringList part = Lines(kEventLog);
        QCOMPARE(part.size(), 0);
        QVERIFY(ReadAll(kEventLog).isEmpty() || ReadAll(kEventLog).endsWith("\r\n"));
        for (int i = 0; i < part.size(); ++i)
            QVERIFY2(Matches(part.at(i), expected.at(i)), qPrintable(part.at(i).left(60)));
        QVERIFY(ORV_log_saver::LinesHeld() >= count + 1 - part.size());
        QCOMPARE(SideFiles().filter(QRegularExpression(QStringLiteral("^eventlog-"))).size(), 1);
        // What a window says of them now names the disk, not the other program's lock.
        QVERIFY(ORV_log_saver::HeldText(7).startsWith(QLatin1String("7 lines of the exchange log wait until it can be written again")));

        // Room again: every line in, in order, before the writer's end lines; the word corrected.
        watchTheLog();
        logwriting::writefault::Set(Kind::None);
        QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 20000);
        QVERIFY2(heldWhileWritten > 0, qPrintable(QString::number(heldWhileWritten)));
        saver->LogStop();
        QTRY_COMPARE(told.Texts(), (QStringList{failure, LogWriteNotice::WrittenAgainText()}));
        const QStringList lines = Lines(kEventLog);
        QCOMPARE(lines.size(), expected.size() + ends.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QString pattern = i < expected.size() ? expected.at(i) : ends.at(i - expected.size());
            if (!Matches(lines.at(i), pattern))
                QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.at(i).left(60))));
        }
        QVERIFY2(SideFiles().isEmpty(), qPrintable(SideFiles().join(' ')));
        return;
    }

    // The program ends while the lock is held: what is held goes to files of their own, named.
    saver->LogStop();
    saver.reset();
    const int64_t lines = ORV_log_saver::LinesHeld();
    QVERIFY(lines >= count + 3);
    const QString said = ORV_log_saver::EndHeldLines(0);
    // Named in the logs' order.
    QStringList files;
    for (const QString& log : {QStringLiteral("eventlog"), QStringLiteral("erroreventlog"), QStringLiteral("connerrlog")}) {
        const QStringList side = SideFiles().filter(QRegularExpression(QStringLiteral("^") + log + QStringLiteral("-unwritten-")));
        QCOMPARE(side.size(), 1);
        files << QDir::toNativeSeparators(QFileInfo(QStringLiteral("logs/") + side.first()).absoluteFilePath());
    }
    QCOMPARE(said, ORV_log_saver::SideFilesText(lines, files));
    const QString eventSide = files.filter(QRegularExpression(QStringLiteral("eventlog-unwritten-"))).value(0);
    held.Release();

    // The next start, on a full disk: the files stay, and the main window's messages name them.
    logwriting::writefault::Set(Kind::DiskFull, 0);
    ORV_log_saver::WriteEarlierRuns();
    QTRY_VERIFY_WITH_TIMEOUT(told.Texts().contains(ORV_log_saver::EarlierWaitText(files)), 10000);
    QCOMPARE(SideFiles().size(), 3);
    QVERIFY(ORV_log_saver::LinesHeld() > 0);
    QVERIFY(ReadAll(kEventLog).isEmpty());

    // Room again: written, marked as late, their files gone; then the new session's own lines.
    watchTheLog();
    logwriting::writefault::Set(Kind::None);
    QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 20000);
    QVERIFY2(heldWhileWritten > 0, qPrintable(QString::number(heldWhileWritten)));
    QVERIFY2(SideFiles().isEmpty(), qPrintable(SideFiles().join(' ')));
    QTRY_VERIFY(told.Texts().contains(LogWriteNotice::WrittenAgainText()));
    QStringList all{QStringLiteral("Lines that an earlier run of the program could not write, written late from ")
                    + QRegularExpression::escape(eventSide) + QLatin1Char(':')};
    all << expected << ends << QStringLiteral("End of the lines written late\\.");
    const QStringList written = Lines(kEventLog);
    QCOMPARE(written.size(), all.size());
    for (int i = 0; i < written.size(); ++i) {
        if (!Matches(written.at(i), all.at(i)))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(written.at(i).left(80))));
    }
    // The new session's lines come after them (in a log started afresh when they took it over its size).
    {
        ORV_log_saver next;
        QVERIFY(next.OpenLogs());
        next.start();
        next.append_message(QStringLiteral("the next start's own"));
        next.LogStop();
    }
    const QStringList after = Lines(kEventLog);
    const QStringList own{QStringLiteral("Program started, ") + kDate + "\\.", QStringLiteral("the next start's own"),
                          ends.first(), QString()};
    QVERIFY(after.size() >= own.size());
    for (int i = 0; i < own.size(); ++i)
        QVERIFY2(Matches(after.at(after.size() - own.size() + i), own.at(i)), qPrintable(after.at(after.size() - own.size() + i)));
    if (!inSides)
        QCOMPARE(after.size(), written.size() + own.size());
}

void TestLogHeld::aWritersOwnLinesWaitForTheDisk_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("endsFirst");
    QTest::newRow("the disk full, room again") << int(Kind::DiskFull) << false;
    QTest::newRow("the folder unwritable, writable again") << int(Kind::Unwritable) << false;
    QTest::newRow("the disk full until the program's end: the lines said lost") << int(Kind::DiskFull) << true;
}

// No other program holds the lock: a running writer's own lines meet a disk that refuses them. They are
// held (behind the lines that went in whole), written once the disk takes them again, in order; a
// program that ends before that, its files of their own refused as well, says how many it lost.
void TestLogHeld::aWritersOwnLinesWaitForTheDisk()
{
    QFETCH(int, kind);
    QFETCH(bool, endsFirst);
    constexpr int kLines = 300;
    testsupport::LogNotices told;
    ORV_log_saver::SetLockWaitMs(100);
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    QTRY_COMPARE(Lines(kEventLog).size(), 2);
    logwriting::writefault::Set(Kind(kind), 40 * 62 + 20);
    for (int i = 0; i < kLines; ++i)
        saver.append_message(Message(i, 60));
    QTRY_VERIFY_WITH_TIMEOUT(!told.Texts().isEmpty() && saver.QueuedCount() == 0, 10000);
    StandClock::SleepMs(2 * ORV_log_saver::kFlushAfterMs);
    const int whole = Lines(kEventLog).size() - 2;
    QVERIFY(whole < kLines);
    QVERIFY(ReadAll(kEventLog).endsWith("\r\n"));
    // The writer may still be taking the last of them in: the queue is empty once it has them all,
    // not once it has counted them (on a busy machine in the sanitizer tree, after the pause above).
    QTRY_VERIFY_WITH_TIMEOUT(ORV_log_saver::LinesHeld() >= kLines - whole, 10000);
    QVERIFY(ORV_log_saver::HeldText(1).contains(QLatin1String("wait until it can be written again")));
    if (endsFirst) {
        saver.LogStop();
        const int64_t lines = ORV_log_saver::LinesHeld();
        const QString said = ORV_log_saver::EndHeldLines(0);
        QCOMPARE(said, ORV_log_saver::LostText(lines));
        QVERIFY(SideFiles().isEmpty());
        return;
    }
    // A line written directly, not through the queue, waits behind them as well.
    saver.WriteEventLine(QStringLiteral("written directly"));
    logwriting::writefault::Set(Kind::None);
    QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 10000);
    saver.LogStop();
    QTRY_COMPARE(told.Texts().size(), 2);
    QCOMPARE(told.Texts().last(), LogWriteNotice::WrittenAgainText());
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.size(), 2 + kLines + 3);
    for (int i = 0; i < kLines; ++i)
        QCOMPARE(lines.at(2 + i), Message(i, 60));
    QCOMPARE(lines.at(2 + kLines), QStringLiteral("written directly"));
    QVERIFY(Matches(lines.at(3 + kLines), QStringLiteral("Program terminated, ") + kDate + "\\."));
}

// A line written directly (not queued) with nothing held before it meets a disk that refuses it: held,
// and written once the disk takes it.
void TestLogHeld::aLineWrittenDirectlyWaitsForTheDisk()
{
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    // Each log's header and start line in: the writer's first hand-over is over.
    QTRY_VERIFY(Lines(kEventLog).size() == 2 && Lines(kErrorLog).size() == 2 && Lines(kConnLog).size() == 2);
    QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    logwriting::writefault::Set(Kind::Unwritable);
    saver.WriteEventLine(QStringLiteral("written directly"));
    QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(1));
    logwriting::writefault::Set(Kind::None);
    QTRY_COMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    QCOMPARE(Lines(kEventLog).value(2), QStringLiteral("written directly"));
    saver.LogStop();
}

// The table's first case on a real full disk (where a small file system can be mounted): 4,600 lines of
// 1 kB held behind another program's lock, most in files of their own, and the disk full when the lock
// is let go. The files stay until their lines are in the log; once there is room, every line is.
void TestLogHeld::aRealFullDiskKeepsTheHeldFiles()
{
    constexpr int kCount = 4600;
    testsupport::SmallFileSystem disk(16 * 1024);
    if (!disk.Mounted())
        QSKIP(qPrintable(disk.Why()));
    QVERIFY(QDir::setCurrent(disk.Path()));
    testsupport::LogNotices told;
    ORV_log_saver::SetLockWaitMs(100);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    HeldFileLock held(kEventLog, 120000);
    if (!held.Held())
        QSKIP(qPrintable(held.Why()));
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        for (int i = 0; i < kCount; ++i)
            saver.append_message(Message(i, 1000));
        QTRY_VERIFY_WITH_TIMEOUT(saver.QueuedCount() == 0 && ORV_log_saver::LinesHeld() >= kCount + 1, 30000);
        QCOMPARE(SideFiles().filter(QRegularExpression(QStringLiteral("^eventlog-"))).size(), 1);

        QVERIFY(disk.FillBut(0));
        held.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!told.Texts().isEmpty(), 10000);
        QTest::qWait(3 * logwriting::HeldLines::kRetryAfterFailureMs);
        QVERIFY(ORV_log_saver::LinesHeld() > 0);
        QCOMPARE(SideFiles().filter(QRegularExpression(QStringLiteral("^eventlog-"))).size(), 1);
        QVERIFY(ReadAll(kEventLog).isEmpty() || ReadAll(kEventLog).endsWith("\r\n"));

        QVERIFY(disk.Free());
        QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 20000);
        saver.LogStop();
    }
    QTRY_COMPARE(told.Texts().last(), LogWriteNotice::WrittenAgainText());
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.size(), 1 + kCount + 2);
    for (int i = 0; i < kCount; ++i) {
        if (lines.at(1 + i) != Message(i, 1000))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(1 + i).arg(lines.at(1 + i).left(40))));
    }
    QVERIFY(SideFiles().isEmpty());
    QDir::setCurrent(testsupport::StartFolder());
}

// The logs' first opening takes the files an earlier run left (as the program's start does): their
// lines go first, marked as late, then the session's own; a file of a program that still runs is left
// to it.
void TestLogHeld::anOpeningTakesAnEarlierRunsFiles()
{
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    // Ids no process has (above the system's largest), the older first; and this test's parent's, which runs.
    const QString older = QDir::current().absoluteFilePath(QStringLiteral("logs/eventlog-unwritten-20260101-120000-000-2147483646.txt"));
    const QString newer = QDir::current().absoluteFilePath(QStringLiteral("logs/eventlog-unwritten-20260101-120000-000-2147483646-2.txt"));
    const QString running = QDir::current().absoluteFilePath(
        QStringLiteral("logs/eventlog-unwritten-20260101-110000-000-%1.txt").arg(::getppid()));
    for (const QString& path : {older, newer, running}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QFileInfo(path).fileName().toUtf8() + "\r\n");
    }
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        saver.append_message(QStringLiteral("the session's own"));
        saver.LogStop();
    }
    const QString late = QStringLiteral("Lines that an earlier run of the program could not write, written late from %1:");
    const QStringList expected{QStringLiteral("Log file created, ") + kDate + "\\.",
                               QRegularExpression::escape(late.arg(QDir::toNativeSeparators(older))),
                               QRegularExpression::escape(QFileInfo(older).fileName()),
                               QStringLiteral("End of the lines written late\\."),
                               QRegularExpression::escape(late.arg(QDir::toNativeSeparators(newer))),
                               QRegularExpression::escape(QFileInfo(newer).fileName()),
                               QStringLiteral("End of the lines written late\\."),
                               QStringLiteral("Program started, ") + kDate + "\\.",
                               QStringLiteral("the session's own"),
                               QStringLiteral("Program terminated, ") + kDate + "\\.",
                               QString()};
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(Matches(lines.at(i), expected.at(i)), qPrintable(lines.at(i)));
    QCOMPARE(SideFiles(), QStringList{QFileInfo(running).fileName()});
}

QTEST_GUILESS_MAIN(TestLogHeld)
#include "tst_log_held.moc"
