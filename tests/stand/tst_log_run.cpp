// The exchange log's session is the program's run: however many connections write to the logs, the
// run says "Program started" once and ends with one end line, its last, which names the first request
// to end it (a later signal or close changes nothing). From the first request on, the end's waits for
// another program's lock on the logs take one bound in all, however many writers end in it: what is
// still held then waits in files of their own.

#include "stand/log/logslock.h"
#include "stand/log/orv_log_saver.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/logfilelines.h"
#include "tests/support/startfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

using namespace testsupport;

namespace {

// A writer's session as a connection has it: opened, a line, ended.
void Connection(const QString& line)
{
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    saver.append_message(line);
    saver.LogStop();
}

int Count(const QStringList& lines, const QString& start)
{
    return lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start))).size();
}

} // namespace

class TestLogRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        QVERIFY(QDir::setCurrent(folder->path()));
        ORV_log_saver::ResetRunForTest();
    }
    void cleanup()
    {
        ORV_log_saver::EndHeldLines(0);
        ORV_log_saver::ResetRunForTest();
        ORV_log_saver::SetLockWaitMs(ORV_log_saver::kLockWaitMs);
        QDir::setCurrent(testsupport::StartFolder());
        folder.reset();
    }

    void aRunHasOneStartAndOneEnd_data();
    void aRunHasOneStartAndOneEnd();
    void theEndWaitsOneBoundForTheLock();
    void aWriterOutsideARunKeepsItsOwnSession();

private:
    std::unique_ptr<QTemporaryDir> folder;
};

void TestLogRun::aRunHasOneStartAndOneEnd_data()
{
    QTest::addColumn<QStringList>("requests"); // "" the technician's close, "-" the close withdrawn
    QTest::addColumn<int>("connections");
    QTest::addColumn<QString>("end");
    QTest::newRow("closed, five connections") << QStringList{QString()} << 5 << QStringLiteral("Program terminated, ");
    QTest::newRow("SIGTERM, then SIGINT") << QStringList{"SIGTERM", "SIGINT"} << 2
                                          << QStringLiteral("Program terminated at the system's request (SIGTERM), ");
    QTest::newRow("closed, then SIGTERM") << QStringList{QString(), "SIGTERM"} << 1 << QStringLiteral("Program terminated, ");
    QTest::newRow("a close kept after all, then SIGHUP") << QStringList{QString(), "-", "SIGHUP"} << 1
                                                         << QStringLiteral("Program terminated at the system's request (SIGHUP), ");
    QTest::newRow("SIGTERM, then a close kept") << QStringList{"SIGTERM", QString(), "-"} << 1
                                                << QStringLiteral("Program terminated at the system's request (SIGTERM), ");
    // Its end asked, a run that never wrote to the logs still says it started and ended.
    QTest::newRow("SIGTERM, no connection") << QStringList{"SIGTERM"} << 0
                                            << QStringLiteral("Program terminated at the system's request (SIGTERM), ");
    QTest::newRow("closed, no connection") << QStringList{QString()} << 0 << QStringLiteral("Program terminated, ");
}

void TestLogRun::aRunHasOneStartAndOneEnd()
{
    QFETCH(QStringList, requests);
    QFETCH(int, connections);
    QFETCH(QString, end);
    ORV_log_saver::BeginRun();
    for (int i = 0; i < connections; ++i)
        Connection(QStringLiteral("connection %1").arg(i));
    for (const QString& request : requests) {
        if (request == QLatin1String("-"))
            ORV_log_saver::WithdrawEndCause();
        else
            ORV_log_saver::SetEndCause(request);
    }
    // The last writer's lines, then the supply's line (a log session of its own), then the end.
    Connection(QStringLiteral("the supply's line"));
    ORV_log_saver::EndRun();
    ORV_log_saver::EndRun();
    QStringList lines = Lines(kEventLog);
    QVERIFY(!lines.isEmpty() && lines.last().isEmpty());
    lines.removeLast();
    QCOMPARE(Count(lines, QStringLiteral("Program started, ")), 1);
    QCOMPARE(Count(lines, QStringLiteral("Program terminated")), 1);
    QVERIFY2(Matches(lines.last(), QRegularExpression::escape(end) + kDate + QStringLiteral("\\.")), qPrintable(lines.join(" / ")));
    QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("the supply's line"));
    for (int i = 0; i < connections; ++i)
        QVERIFY(lines.contains(QStringLiteral("connection %1").arg(i)));
    // The other two logs end the same way.
    for (const QString& log : {kErrorLog, kConnLog}) {
        const QStringList other = Lines(log);
        QCOMPARE(Count(other, QStringLiteral("Program started, ")), 1);
        QCOMPARE(Count(other, QStringLiteral("Program terminated")), 1);
    }
}

// Another program holds the logs' lock through the whole end: the writers that end in it, the run's
// end line and the held lines' end wait one bound from the request together, not one each.
void TestLogRun::theEndWaitsOneBoundForTheLock()
{
    constexpr unsigned long kBoundMs = 1000;
    ORV_log_saver::SetLockWaitMs(kBoundMs);
    ORV_log_saver::BeginRun();
    Connection(QStringLiteral("before the lock"));
    HeldFileLock lock(folder->path() + QLatin1Char('/') + kEventLog, 60000);
    QVERIFY2(lock.Held(), qPrintable(lock.Why()));
    const int64_t waitsBefore = logwriting::LogsLock::WaitsBegun();
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    ORV_log_saver::SetEndCause(QStringLiteral("SIGTERM"));
    Connection(QStringLiteral("a connection's end"));
    Connection(QStringLiteral("the supply's line"));
    ORV_log_saver::EndRun();
    const QString said = ORV_log_saver::EndHeldLines();
    const qint64 tookMs = sinceRequest.elapsed();
    const int64_t waits = logwriting::LogsLock::WaitsBegun() - waitsBefore;
    qInfo("%lld waits for the lock, %lld ms", static_cast<long long>(waits), tookMs);
    // Four waits of a bound each before; one now: the first writer's to end waits out the bound from
    // the request, and every one after it finds it passed and tries once. (None at all only when the
    // machine took the whole bound to reach the first wait: the bound is over from the request either
    // way, which the time's lower bound shows.) The upper bound only catches a hang: 6.7 s were seen
    // in the address-sanitizer tree, ten runs side by side on two cores of a machine at a load of 85.
    QVERIFY2(waits <= 1, qPrintable(QStringLiteral("%1 waits for the lock, %2 ms").arg(waits).arg(tookMs)));
    QVERIFY2(tookMs < 30 * qint64(kBoundMs), qPrintable(QStringLiteral("%1 ms").arg(tookMs)));
    QVERIFY2(tookMs >= qint64(kBoundMs) - 50, qPrintable(QStringLiteral("%1 ms").arg(tookMs)));
    QVERIFY2(said.contains(QLatin1String("eventlog-unwritten-")), qPrintable(said));
    lock.Release();
    // The run's lines: the log's, then those that wait in files of their own for the next start, in
    // order, the end line last.
    QStringList lines = Lines(kEventLog);
    const QDir logs(QStringLiteral("logs"));
    for (const QString& side : logs.entryList({QStringLiteral("eventlog-unwritten-*")}, QDir::Files, QDir::Name))
        lines += Lines(logs.filePath(side));
    const int supply = lines.indexOf(QStringLiteral("the supply's line"));
    QVERIFY2(lines.indexOf(QStringLiteral("a connection's end")) < supply && supply >= 0, qPrintable(lines.join(" / ")));
    QVERIFY2(Matches(lines.value(supply + 1), QStringLiteral("Program terminated at the system's request \\(SIGTERM\\), ") + kDate + "\\."),
             qPrintable(lines.join(" / ")));
    QCOMPARE(Count(lines, QStringLiteral("Program started, ")), 1);
    QCOMPARE(Count(lines, QStringLiteral("Program terminated")), 1);
}

// A writer of its own (a tool, a test of the writer) begins and ends its own session, each time.
void TestLogRun::aWriterOutsideARunKeepsItsOwnSession()
{
    Connection(QStringLiteral("one"));
    Connection(QStringLiteral("two"));
    // No program runs: its end is never asked, and its end line never written.
    ORV_log_saver::SetEndCause(QStringLiteral("SIGTERM"));
    ORV_log_saver::EndRun();
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(Count(lines, QStringLiteral("Program started, ")), 2);
    QCOMPARE(Count(lines, QStringLiteral("Program terminated, ")), 2);
    QCOMPARE(Count(lines, QStringLiteral("Program terminated at")), 0);
}

QTEST_GUILESS_MAIN(TestLogRun)
#include "tst_log_run.moc"
