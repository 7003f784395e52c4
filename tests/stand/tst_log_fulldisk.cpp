// A disk that stays full holds the exchange log's lines within a bound: what neither the log nor a file
// of their own takes stays in memory up to logwriting::HeldLines::kMemoryBytes, the lines beyond it are
// counted and lost, which the technician is told at once and once, and the log says where they were
// (with their count) as soon as it can be written; every line before the bound is written then. The
// disk is the writers' stand-in for one (logwriting::writefault), which refuses the logs and every
// file of their own alike.

#include "stand/log/heldlines.h"
#include "stand/log/logappend.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_saver.h"
#include "tests/support/debuglines.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/heldlogfolder.h"
#include "tests/support/logfilelines.h"
#include "tests/support/lognotices.h"
#include "tests/support/sanitized.h"
#include "tests/support/stalledlogwrite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <unistd.h>

#include <cstdint>
#include <memory>

using namespace testsupport;
using logwriting::HeldLines;
using logwriting::writefault::Kind;

namespace {

constexpr int kWidth = 1000;
// What the process may grow by beyond the bound: the lines on their way through the writer's queue and
// batches, the allocator's rounding of the held bytes. The lines pushed at three times the bound are
// twice that margin over it.
constexpr int64_t kMarginBytes = 4 * 1000 * 1000;

QString Line(int number)
{
    const QString head = QStringLiteral("full disk line %1 ").arg(number, 6, 10, QLatin1Char('0'));
    return head + QString(kWidth - head.size(), QLatin1Char('x'));
}

int64_t ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

} // namespace

class TestLogFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }
    void init()
    {
        folder = std::make_unique<HeldLogFolder>();
        QVERIFY(folder->Valid());
    }
    void cleanup() { folder.reset(); }

    void heldWithinTheBound_data();
    void heldWithinTheBound();

private:
    std::unique_ptr<HeldLogFolder> folder;
};

void TestLogFullDisk::heldWithinTheBound_data()
{
    QTest::addColumn<double>("times");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("endsFirst");
    // The held lines' delivery (the process's own keeper) still writes when the writer stops.
    QTest::addColumn<bool>("deliveredThroughTheStop");
    QTest::newRow("half the bound, then room") << 0.5 << false << false << false;
    QTest::newRow("three times the bound, then room") << 3.0 << false << false << false;
    QTest::newRow("three times the bound behind another program's lock, then room and the lock let go")
        << 3.0 << true << false << false;
    QTest::newRow("three times the bound, the program ends first") << 3.0 << false << true << false;
    QTest::newRow("three times the bound, then room, the held lines still written when the writer stops")
        << 3.0 << false << false << true;
}

void TestLogFullDisk::heldWithinTheBound()
{
    QFETCH(double, times);
    QFETCH(bool, locked);
    QFETCH(bool, endsFirst);
    QFETCH(bool, deliveredThroughTheStop);
    LogNotices told;
    DebugLines said;
    ORV_log_saver::SetLockWaitMs(100);
    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    std::unique_ptr<HeldFileLock> lock;
    if (locked) {
        lock = std::make_unique<HeldFileLock>(kEventLog, 120000);
        if (!lock->Held())
            QSKIP(qPrintable(lock->Why()));
    }
    auto saver = std::make_unique<ORV_log_saver>();
    QVERIFY(saver->OpenLogs());
    logwriting::writefault::Set(Kind::DiskFull, 0);
    saver->start();
    const QString losing = ORV_log_saver::LosingText(HeldLines::kMemoryBytes);
    const int64_t lostBefore = HeldLines::Instance().LostTotal();
    const int64_t before = ResidentBytes();

    const int count = static_cast<int>(times * HeldLines::kMemoryBytes / (kWidth + 2));
    // In steps that the writer takes before the next: the queue is not what is measured.
    constexpr int kStep = 200;
    bool boundPassed = false;
    for (int i = 0; i < count; i += kStep) {
        for (int n = i; n < qMin(count, i + kStep); ++n)
            saver->append_message(Line(n));
        QTRY_VERIFY_WITH_TIMEOUT(saver->QueuedCount() == 0, 20000);
        if (!boundPassed && HeldLines::Instance().LostTotal() > lostBefore) {
            boundPassed = true;
            // Said the moment lines are lost.
            QTRY_VERIFY_WITH_TIMEOUT(told.Texts().contains(losing), 5000);
        }
        QVERIFY2(HeldLines::Instance().MemoryBytes() <= HeldLines::kMemoryBytes,
                 qPrintable(QString::number(HeldLines::Instance().MemoryBytes())));
    }
    QCOMPARE(boundPassed, times > 1.0);
    // The lines the writer still gathers reach the holding too.
    QTRY_VERIFY_WITH_TIMEOUT(ORV_log_saver::LinesHeld() + HeldLines::Instance().LostTotal() - lostBefore >= count + 1, 20000);
    const int64_t grown = ResidentBytes() - before;
    if (!kSanitized)
        QVERIFY2(grown <= HeldLines::kMemoryBytes + kMarginBytes, qPrintable(QStringLiteral("grew by %1 bytes").arg(grown)));
    QVERIFY(HeldLines::Instance().MemoryBytes() <= HeldLines::kMemoryBytes);
    const int64_t lost = HeldLines::Instance().LostTotal() - lostBefore;
    // Said once, however many were lost after it.
    QCOMPARE(told.Texts().count(losing), times > 1.0 ? 1 : 0);
    QCOMPARE(lost > 0, times > 1.0);

    if (endsFirst) {
        saver->LogStop();
        saver.reset();
        const int64_t held = ORV_log_saver::LinesHeld();
        const int64_t all = held + HeldLines::Instance().LostTotal() - lostBefore;
        QCOMPARE(ORV_log_saver::EndHeldLines(0), ORV_log_saver::LostText(all));
        return;
    }

    // Room again: every line before the bound in, in order, then where the rest were, with their count.
    if (deliveredThroughTheStop) {
        // Their write gets the room and stands still for three times the stop's bound for another
        // program's lock, which the stop meets: it waits for it, as for any hand-over of the process.
        StalledLogWrite stall(3 * static_cast<int>(ORV_log_saver::LockWaitMs()),
                              [] { logwriting::writefault::Set(Kind::None); });
        QTRY_VERIFY_WITH_TIMEOUT(stall.Started(), 10000);
        stall.Meanwhile();
        saver->LogStop();
        QVERIFY(stall.Ended());
        QVERIFY(!stall.SawWaitingForAnotherProgram());
    } else {
        logwriting::writefault::Set(Kind::None);
        if (lock)
            lock->Release();
        QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 30000);
        saver->LogStop();
    }
    saver.reset();
    QCOMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    const QStringList lines = Lines(kEventLog);
    // The header of a log made new (another program's lock made the file first).
    int at = lines.value(0).startsWith(QLatin1String("Log file created, ")) ? 1 : 0;
    QVERIFY(at < lines.size() && Matches(lines.at(at), QStringLiteral("Program started, ") + kDate + "\\."));
    ++at;
    int written = 0;
    while (at < lines.size() && lines.at(at).startsWith(QLatin1String("full disk line "))) {
        if (lines.at(at) != Line(written))
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(at).arg(lines.at(at).left(30))));
        ++written;
        ++at;
    }
    if (times > 1.0) {
        QVERIFY2(written > 0 && written < count, qPrintable(QString::number(written)));
        // The event log's lines lost are those of the run's count that are not in it; the error logs'
        // (none here) would be counted with them.
        QCOMPARE(lines.value(at), ORV_log_saver::LostHereText(count - written, HeldLines::kMemoryBytes));
        QCOMPARE(lost, int64_t(count - written));
        ++at;
    } else {
        QCOMPARE(written, count);
    }
    QVERIFY2(at < lines.size() && Matches(lines.at(at), QStringLiteral("Program terminated, ") + kDate + "\\."),
             qPrintable(lines.value(at).left(80)));
    QCOMPARE(lines.mid(at).filter(QRegularExpression(QStringLiteral("^full disk line |lost here"))).size(), 0);
    QCOMPARE(told.Texts().count(LogWriteNotice::WrittenAgainText()), 1);
    // Nothing waited for another program, nor was said to.
    QCOMPARE(said.Lines().filter(QStringLiteral("another program")), QStringList());
}

QTEST_GUILESS_MAIN(TestLogFullDisk)
#include "tst_log_fulldisk.moc"
