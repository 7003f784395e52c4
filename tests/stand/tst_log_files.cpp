#include "platform/ownfile.h"
#include "stand/log/orv_log_clock.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_saver.h"
#include "tests/support/startfolder.h"

#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "stand/standframe.h"
#include "tests/support/functionthread.h"
#include "tests/support/logfilelines.h"
#include "tests/support/lognotices.h"
#include "tests/support/shard.h"
#include "tests/support/smallfilesystem.h"
#include "tests/support/standsim.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

using testsupport::Bytes;
using testsupport::kConnLog;
using testsupport::kDate;
using testsupport::kErrorLog;
using testsupport::kEventLog;
using testsupport::Lines;
using testsupport::Matches;
using testsupport::ReadAll;

using testsupport::Data;
using testsupport::FrameBuffer;

namespace {

// The second row of the two-program test.
const char kBothOpeningOverTheSize[] = "both opening over it";

int CountMatching(const QStringList& lines, const QString& pattern)
{
    int count = 0;
    for (const QString& line : lines)
        count += Matches(line, pattern) ? 1 : 0;
    return count;
}

} // namespace

class TestLogFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStart_data();
    void firstStart();
    void sizeLimit_data();
    void sizeLimit();
    void previousFileNotWritten();
    void sessionOverTheSizeIsThePreviousFile();
    void endLinesAfterStop();
    void textEvents();
    void burstFromSeveralThreads();
    void queuedBeforeStartIsWritten();
    void quickStartAndStop();
    void idleWriterFlushes();
    void recordsReachTheFileWhileExchanging();
    void errorRecordReachesTheFileAtOnce();
    void secondWriterLeavesFilesAlone();
    void suppressedWriter();
    void openFailures_data();
    void openFailures();
    void aFailedOpeningRemovesOnlyTheLogsItMade_data();
    void aFailedOpeningRemovesOnlyTheLogsItMade();
    void codecChosenAtOpening();
    void moduleExchanges();
    void timeOfRecords();
    void clockFollowsZoneWithinASecond();
    void stopWhileThreadsExchange();
    void twoProgramsLoseAndCutNothing_data();
    void twoProgramsLoseAndCutNothing();
    void fullDiskIsToldOnceAndTheNextOpeningStartsAFreshLine();

private:
    QTranslator russian;
    QScopedPointer<QTemporaryDir> folder;
};

void TestLogFiles::initTestCase()
{
    // The log keeps the codec of its first opening for the whole process.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(russian.load(QStringLiteral(":/translations/orv_logsaver_ru")));
}

void TestLogFiles::init()
{
    // Each row of the two-program test starts two programs for five rounds, the heaviest work of the
    // file: its second row is a group of its own after the test functions, so the rows fall in
    // different shares.
    const bool ownGroup = qstrcmp(QTest::currentTestFunction(), "twoProgramsLoseAndCutNothing") == 0
                          && qstrcmp(QTest::currentDataTag(), kBothOpeningOverTheSize) == 0;
    if (ownGroup ? !testsupport::InThisShard(testsupport::FunctionGroupCount(*this))
                 : !testsupport::CurrentFunctionInThisShard(*this))
        QSKIP("another share's test function");
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
}

void TestLogFiles::cleanup()
{
    QCoreApplication::removeTranslator(&russian);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QDir::setCurrent(testsupport::StartFolder());
    folder.reset();
}

void TestLogFiles::firstStart_data()
{
    QTest::addColumn<bool>("inRussian");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("started");

    QTest::newRow("event log") << false << kEventLog << "Log file created, " << "Program started, ";
    QTest::newRow("error log") << false << kErrorLog << "Error log file created, " << "Program started, ";
    QTest::newRow("connection log") << false << kConnLog << "Connection error log file created, " << "Program started, ";
    QTest::newRow("ru: event log") << true << kEventLog << "Создан файл журнала, " << "Программа запущена, ";
    QTest::newRow("ru: error log") << true << kErrorLog << "Создан файл журнала ошибок, " << "Программа запущена, ";
    QTest::newRow("ru: connection log") << true << kConnLog << "Создан файл журнала ошибок соединения, "
                                        << "Программа запущена, ";
}

void TestLogFiles::firstStart()
{
    QFETCH(bool, inRussian);
    QFETCH(QString, file);
    QFETCH(QString, header);
    QFETCH(QString, started);

    if (inRussian)
        QCoreApplication::installTranslator(&russian);
    QVERIFY(!QDir(QStringLiteral("logs")).exists());
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    QVERIFY(QDir(QStringLiteral("logs")).exists());

    // Lines reach the file when the writer flushes or closes; the owner stops it.
    saver.LogStop();
    const QStringList lines = Lines(file);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(Matches(lines[0], QRegularExpression::escape(header) + kDate + "\\."), qPrintable(lines[0]));
    QVERIFY2(Matches(lines[1], QRegularExpression::escape(started) + kDate + "\\."), qPrintable(lines[1]));
    QVERIFY(ReadAll(file).startsWith(lines[0].toUtf8() + "\r\n"));
}

void TestLogFiles::sizeLimit_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("previous"); // its previous file; "" for a log never started afresh
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("emptied");

    const QString eventPrevious = QStringLiteral("logs/eventlog.old.txt");
    const QString errorPrevious = QStringLiteral("logs/erroreventlog.old.txt");
    QTest::newRow("event log just over the limit") << kEventLog << eventPrevious << 1025024 << true;
    QTest::newRow("event log at the limit") << kEventLog << eventPrevious << 1025023 << false;
    QTest::newRow("event log far over the limit") << kEventLog << eventPrevious << 5000000 << true;
    QTest::newRow("error log just over the limit") << kErrorLog << errorPrevious << 1025024 << true;
    QTest::newRow("error log at the limit") << kErrorLog << errorPrevious << 1025023 << false;
    QTest::newRow("error log far over the limit") << kErrorLog << errorPrevious << 3000001 << true;
    QTest::newRow("connection log is never emptied") << kConnLog << "" << 3000000 << false;
}

// A log over its size is started afresh once its newest part is its previous file: within the same
// size, from a whole line, in place of the previous file before it.
void TestLogFiles::sizeLimit()
{
    QFETCH(QString, file);
    QFETCH(QString, previous);
    QFETCH(int, size);
    QFETCH(bool, emptied);
    constexpr int kBound = 1025023;

    QVERIFY(QDir().mkpath(QStringLiteral("logs")));
    // Lines of 24 bytes, so that the cut at the size falls inside a line; the last one may be cut short.
    QByteArray old;
    old.reserve(size);
    for (int line = 0; old.size() < size; ++line)
        old += QByteArray("OLDLINE ") + QByteArray::number(line).rightJustified(14, '0') + "\r\n";
    old.truncate(size);
    for (const QString& name : {file, previous.isEmpty() ? file + QStringLiteral(".old.txt") : previous}) {
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray content = name == file ? old : QByteArray("OLDER GENERATION\r\n");
        QCOMPARE(out.write(content), qint64(content.size()));
    }

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.LogStop();

    const QByteArray content = ReadAll(file);
    QByteArray rest = emptied ? content : content.mid(size);
    if (emptied)
        QVERIFY(content.size() < 200);
    else
        QVERIFY(content.startsWith(old));
    // A log left in the middle of a line has that line ended before the start line.
    if (!emptied && !old.endsWith('\n')) {
        QVERIFY(rest.startsWith("\r\n"));
        rest.remove(0, 2);
    }
    // An existing file gets no header, only the start line.
    const QStringList lines = QString::fromUtf8(rest).split(QStringLiteral("\r\n"));
    QVERIFY2(Matches(lines[0], QStringLiteral("Program started, ") + kDate + "\\."), qPrintable(lines[0]));

    const QByteArray kept = ReadAll(previous.isEmpty() ? file + QStringLiteral(".old.txt") : previous);
    if (!emptied) {
        QCOMPARE(kept, QByteArray("OLDER GENERATION\r\n"));
        return;
    }
    QVERIFY2(kept.size() <= kBound && kept.size() > kBound - 24, qPrintable(QString::number(kept.size())));
    QVERIFY(old.endsWith(kept));
    QVERIFY(kept.startsWith("OLDLINE "));
    QCOMPARE(old.at(old.size() - kept.size() - 1), '\n');
}

// A previous file that cannot be written leaves the log as it was, appended to and still in use.
void TestLogFiles::previousFileNotWritten()
{
    QVERIFY(QDir().mkpath(QStringLiteral("logs/eventlog.old.txt")));
    const QByteArray old = QByteArray(1025023, 'x') + "\r\n";
    {
        QFile out(kEventLog);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(old), qint64(old.size()));
    }
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^logs/eventlog\\.txt is larger than 1025023 bytes but "
                                                           "could not be kept in logs/eventlog\\.old\\.txt")));
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    saver.append_message(QStringLiteral("still logged"));
    saver.LogStop();

    const QByteArray content = ReadAll(kEventLog);
    QVERIFY(content.startsWith(old));
    const QStringList lines = QString::fromUtf8(content.mid(old.size())).split(QStringLiteral("\r\n"));
    QVERIFY2(Matches(lines.value(0), QStringLiteral("Program started, ") + kDate + "\\."), qPrintable(lines.value(0)));
    QCOMPARE(lines.value(1), QStringLiteral("still logged"));
}

// A session that took the log over its size, then the next window's opening: that session, its end
// lines last, is in the previous file, and the log goes on from a new start line.
void TestLogFiles::sessionOverTheSizeIsThePreviousFile()
{
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        for (int i = 0; i < 40000; ++i)
            saver.append_message(QStringLiteral("test step %1 within its limits").arg(i));
        saver.LogStop();
    }
    QVERIFY(QFileInfo(kEventLog).size() > 1025023);
    const QByteArray session = ReadAll(kEventLog);

    ORV_log_saver next;
    QVERIFY(next.OpenLogs());
    next.LogStop();

    const QByteArray kept = ReadAll(QStringLiteral("logs/eventlog.old.txt"));
    QVERIFY(session.endsWith(kept));
    const QStringList keptLines = Lines(QStringLiteral("logs/eventlog.old.txt"));
    QVERIFY(keptLines.size() > 3);
    QVERIFY2(keptLines.first().startsWith(QStringLiteral("test step ")), qPrintable(keptLines.first()));
    QCOMPARE(keptLines.at(keptLines.size() - 3), QStringLiteral("test step 39999 within its limits"));
    QVERIFY(Matches(keptLines.at(keptLines.size() - 2), QStringLiteral("Program terminated, ") + kDate + "\\."));
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.size(), 3);
    QVERIFY(Matches(lines.first(), QStringLiteral("Program started, ") + kDate + "\\."));
    // The error log, well within its size, is left as it was and has no previous file.
    QVERIFY(!QFile::exists(QStringLiteral("logs/erroreventlog.old.txt")));
}

void TestLogFiles::endLinesAfterStop()
{
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    saver.append_message(QStringLiteral("last words"));
    saver.LogStop();
    QVERIFY(saver.isFinished());

    for (const QString& file : {kEventLog, kErrorLog, kConnLog}) {
        const QByteArray content = ReadAll(file);
        QVERIFY2(content.endsWith("\r\n\r\n"), qPrintable(file));
        const QStringList lines = Lines(file);
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.last(), QString());
        QVERIFY2(Matches(lines[lines.size() - 2], QStringLiteral("Program terminated, ") + kDate + "\\."),
                 qPrintable(lines[lines.size() - 2]));
    }
    QCOMPARE(Lines(kEventLog)[2], QStringLiteral("last words"));

    // Called again by the owner's and the writer's destructors: nothing more is written.
    const QByteArray before = ReadAll(kEventLog);
    saver.LogStop();
    QCOMPARE(ReadAll(kEventLog), before);
}

void TestLogFiles::textEvents()
{
    QCoreApplication::installTranslator(&russian);
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        saver.append_message(QStringLiteral("Stand connected"));
        saver.append_message(QStringLiteral("Блок подключён"));
        saver.append_message(QString());
        saver.LogStop();
    }
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.mid(2, 3), QStringList({"Stand connected", "Блок подключён", ""}));
    QVERIFY2(Matches(lines[5], QStringLiteral("Прекращение работы, ") + kDate + "\\."), qPrintable(lines[5]));
    // Text events belong to the event log alone.
    QCOMPARE(Lines(kErrorLog).size(), 4);
    QCOMPARE(Lines(kConnLog).size(), 4);
}

// Exchanges of several threads at once, stopped right away: every event is in the files, each thread's
// in the order it made them.
void TestLogFiles::burstFromSeveralThreads()
{
    constexpr int kThreads = 4;
    constexpr int kEach = 5000;
    const QByteArray request = FrameBuffer(0, 2, Bytes({'X'}));
    const QByteArray answer = FrameBuffer(0, 2, Bytes({'X', 0x0D}));

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    std::vector<std::unique_ptr<SyncedThread>> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back(testsupport::CreateThread([&saver, &request, &answer, t] {
            for (int i = 0; i < kEach; ++i) {
                if (i % 2 == 0)
                    saver.append_message(QStringLiteral("thread %1 event %2").arg(t).arg(i));
                else
                    saver.append_data(Data(request), Data(answer), 6);
            }
        }));
        producers.back()->start();
    }
    for (auto& producer : producers)
        QVERIFY(producer->wait(60000));
    saver.LogStop();
    QCOMPARE(saver.QueuedCount(), 0);

    const QStringList lines = Lines(kEventLog);
    QCOMPARE(CountMatching(lines, QStringLiteral("    Response: Success \\(0x58, 0x0d\\)\\.")), kThreads * kEach / 2);
    for (int t = 0; t < kThreads; ++t) {
        int next = 0;
        const QString prefix = QStringLiteral("thread %1 event ").arg(t);
        for (const QString& line : lines) {
            if (!line.startsWith(prefix))
                continue;
            QCOMPARE(line.mid(prefix.size()).toInt(), next);
            next += 2;
        }
        QCOMPARE(next, kEach);
    }
    QCOMPARE(lines.size(), 2 + kThreads * (kEach / 2) * 4 + 2);
}

// No event is lost, even when the writer thread never ran.
void TestLogFiles::queuedBeforeStartIsWritten()
{
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    for (int i = 0; i < 50; ++i)
        saver.append_message(QStringLiteral("event %1").arg(i));
    QCOMPARE(saver.QueuedCount(), 50);
    saver.LogStop();
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(lines.size(), 2 + 50 + 2);
    QCOMPARE(lines[51], QStringLiteral("event 49"));
}

// A stop that comes before the thread has even begun must still end it at once.
void TestLogFiles::quickStartAndStop()
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20; ++i) {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        saver.append_message(QStringLiteral("run %1").arg(i));
        saver.LogStop();
        QVERIFY(saver.isFinished());
    }
    // A hang's bound, ten times the 4 s it once had: the order is in the lines below.
    QVERIFY2(timer.elapsed() < 40000, qPrintable(QString::number(timer.elapsed())));
    const QStringList lines = Lines(kEventLog);
    QCOMPARE(CountMatching(lines, QStringLiteral("Program started, .*")), 20);
    QCOMPARE(CountMatching(lines, QStringLiteral("Program terminated, .*")), 20);
    QCOMPARE(CountMatching(lines, QStringLiteral("run \\d+")), 20);
}

void TestLogFiles::idleWriterFlushes()
{
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    saver.append_message(QStringLiteral("flushed while idle"));
    // Half a second on the stand's clock, which the tests run a hundred times faster.
    QTRY_VERIFY_WITH_TIMEOUT(Lines(kEventLog).contains(QStringLiteral("flushed while idle")), 10000);
    QVERIFY(saver.isRunning());
    saver.LogStop();
}

namespace {

// Runs the stand's clock at the given speed while it lives.
class ClockScale
{
public:
    explicit ClockScale(double scale)
        : previous(StandClock::Scale())
    {
        StandClock::SetScale(scale);
    }
    ~ClockScale() { StandClock::SetScale(previous); }

private:
    double previous;
};

// A power supply's exchanges, their log signals connected as the stand operations connect them.
struct LoggedSupply
{
    explicit LoggedSupply(ORV_log_saver& saver)
    {
        QObject::connect(&supply, &T_ORV_Module::orv_all_data, &saver, &ORV_log_saver::append_data,
                         Qt::DirectConnection);
        QObject::connect(&supply, &T_ORV_Module::orv_errorresponse_data, &saver,
                         &ORV_log_saver::append_data_error_response, Qt::DirectConnection);
    }
    void Exchange()
    {
        try {
            supply.RequestFirmwareVersion();
        } catch (const ORV_Exception&) {
        }
    }
    T_M2_PowerSupply supply;
};

const QString kSupplyRecord = QStringLiteral("Device type: PowerSupply \\(\\d\\d:\\d\\d:\\d\\d\\);");

} // namespace

// A window polls the stand every 3 s, so the writer is never idle for long: each record still reaches
// the file within a second of its exchange on the stand's clock, not only when the window closes.
void TestLogFiles::recordsReachTheFileWhileExchanging()
{
    // Each exchange's record reaches the file while the writer runs, before the next exchange, not only
    // at its stop. How soon (the writer's half second) is bench_log's figure; here the wait only
    // catches a writer that holds its lines to the end.
    QVERIFY(testsupport::OpenStand());
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    LoggedSupply logged(saver);
    saver.start();

    for (int exchanges = 1; exchanges <= 4; ++exchanges) {
        logged.Exchange();
        QTRY_VERIFY2_WITH_TIMEOUT(CountMatching(Lines(kEventLog), kSupplyRecord) == exchanges,
                                  qPrintable(QStringLiteral("exchange %1: ").arg(exchanges)
                                             + Lines(kEventLog).join(QLatin1Char('\n'))),
                                  20000);
        QCOMPARE(CountMatching(Lines(kEventLog), QStringLiteral("    Response: Success \\(.*\\)\\.")), exchanges);
    }
    QVERIFY(saver.isRunning());
    saver.LogStop();
    QCOMPARE(CountMatching(Lines(kEventLog), kSupplyRecord), 4);
}

// A failed exchange is on the disk in all three logs without waiting for the writer's half second:
// with the stand's clock slowed so that the half second lasts a minute, the error is there within half
// of it, and takes the good exchange's lines queued before it along.
void TestLogFiles::errorRecordReachesTheFileAtOnce()
{
    QVERIFY(testsupport::OpenStand());
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    {
        LoggedSupply logged(saver);
        // Made after the writer and gone before its stop, so that the writer ends at the tests' pace
        // however the row ends; and after the supply, whose making waits the stand's command pause
        // (a minute at this pace).
        const ClockScale scale(120.0);
        saver.start();

        logged.Exchange();
        StandSim_InjectFault(standframe::AddressPowerSupply, 'V', StandSimFaultStatus, 6, 1);
        logged.Exchange();
        const QString error = QStringLiteral("    Response: Error \\(Exchange error, write error\\)\\.");
        QTRY_COMPARE_WITH_TIMEOUT(CountMatching(Lines(kEventLog), error), 1, 30000);
        QCOMPARE(CountMatching(Lines(kErrorLog), kSupplyRecord), 1);
        QCOMPARE(CountMatching(Lines(kErrorLog), error), 1);
        QVERIFY(Lines(kConnLog).contains(QStringLiteral("    Exchange error, write error;")));
        // The error took the good exchange's lines queued before it along: they are in order, not lost.
        QCOMPARE(CountMatching(Lines(kEventLog), kSupplyRecord), 2);
    }
    saver.LogStop();
}

void TestLogFiles::secondWriterLeavesFilesAlone()
{
    ORV_log_saver first;
    QVERIFY(first.OpenLogs());
    first.start();
    first.append_message(QStringLiteral("first before"));
    {
        ORV_log_saver second;
        QVERIFY(!second.OpenLogs());
        second.start();
        second.append_message(QStringLiteral("second writer"));
        second.WriteEventLine(QStringLiteral("second line"));
        second.WriteConnErrorLine(QStringLiteral("second connection line"));
        second.LogStop();
        QVERIFY(first.OpenLogs()); // still the holder
    }
    first.append_message(QStringLiteral("first after"));
    first.LogStop();

    const QStringList lines = Lines(kEventLog);
    QVERIFY(lines.contains(QStringLiteral("first before")));
    QVERIFY(lines.contains(QStringLiteral("first after")));
    QVERIFY(!lines.contains(QStringLiteral("second writer")));
    QVERIFY(!lines.contains(QStringLiteral("second line")));
    QVERIFY(!Lines(kConnLog).contains(QStringLiteral("second connection line")));
    for (const QString& file : {kEventLog, kErrorLog, kConnLog}) {
        QCOMPARE(CountMatching(Lines(file), QStringLiteral("Program started, .*")), 1);
        QCOMPARE(CountMatching(Lines(file), QStringLiteral("Program terminated, .*")), 1);
    }

    // Released by the first writer's stop, the files go to the next one.
    ORV_log_saver third;
    QVERIFY(third.OpenLogs());
    third.LogStop();
    QCOMPARE(CountMatching(Lines(kEventLog), QStringLiteral("Program started, .*")), 2);
}

void TestLogFiles::suppressedWriter()
{
    {
        ORV_log_saver suppressed(1);
        QVERIFY(!suppressed.OpenLogs());
        suppressed.append_message(QStringLiteral("dropped"));
        QCOMPARE(suppressed.QueuedCount(), 0);
        suppressed.LogStop();
    }
    QVERIFY(QDir(QStringLiteral("logs")).exists());
    QVERIFY(!QFile::exists(kEventLog));
    QVERIFY(!QFile::exists(kConnLog));

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.LogStop();
    QVERIFY(QFile::exists(kEventLog));
}

void TestLogFiles::openFailures_data()
{
    QTest::addColumn<QString>("obstacle"); // a folder or a file put where the log needs the other kind
    QTest::addColumn<bool>("asFolder");

    QTest::newRow("logs is a file") << "logs" << false;
    QTest::newRow("event log is a folder") << kEventLog << true;
    QTest::newRow("error log is a folder") << kErrorLog << true;
    QTest::newRow("connection log is a folder") << kConnLog << true;
}

// A failed opening keeps nothing: no files held, no headerless files left behind.
void TestLogFiles::openFailures()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, asFolder);

    if (asFolder) {
        QVERIFY(QDir().mkpath(obstacle));
    } else {
        QFile file(obstacle);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    {
        ORV_log_saver saver;
        QVERIFY(!saver.OpenLogs());
        saver.append_message(QStringLiteral("lost"));
        QCOMPARE(saver.QueuedCount(), 0);
    }
    if (asFolder)
        QVERIFY(QDir(obstacle).removeRecursively());
    else
        QVERIFY(QFile::remove(obstacle));

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.LogStop();
    QVERIFY(Lines(kEventLog).value(0).startsWith(QStringLiteral("Log file created, ")));
    QVERIFY(Lines(kErrorLog).value(0).startsWith(QStringLiteral("Error log file created, ")));
    QVERIFY(Lines(kConnLog).value(0).startsWith(QStringLiteral("Connection error log file created, ")));
}

namespace {

// Another program's writer of the logs, acting just before the opening makes a log: at making
// (the log whose making it waits for) it writes a line to its own log (made here or not).
QString otherAt;
QString otherWrites;

void OtherProgramActs(const QString& path)
{
    if (!otherAt.isEmpty() && path.endsWith(otherAt)) {
        QFile file(otherWrites);
        if (file.open(QIODevice::Append))
            file.write("another program's line\r\n");
    }
}

} // namespace

void TestLogFiles::aFailedOpeningRemovesOnlyTheLogsItMade_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("writes");
    // The event log does not stand at the look; another program makes it before this opening does.
    QTest::newRow("another program makes the log between the look and the making") << kEventLog << kEventLog;
    // This opening makes the event log; another program writes its first line to it meanwhile.
    QTest::newRow("another program writes to a log made here") << kErrorLog << kEventLog;
}

// An opening that fails (the connection log is a folder) takes back the logs it made, and nothing
// that another program made or wrote to meanwhile.
void TestLogFiles::aFailedOpeningRemovesOnlyTheLogsItMade()
{
    QFETCH(QString, at);
    QFETCH(QString, writes);
    QVERIFY(QDir().mkpath(kConnLog));
    otherAt = at;
    otherWrites = writes;
    const platform::OwnFile::BeforeCreate previous = platform::OwnFile::SetBeforeCreate(&OtherProgramActs);
    {
        ORV_log_saver saver;
        QVERIFY(!saver.OpenLogs());
    }
    platform::OwnFile::SetBeforeCreate(previous);
    otherAt.clear();
    QCOMPARE(Lines(kEventLog), QStringList{QStringLiteral("another program's line")});
    // The error log, made here and written by nobody, is taken back.
    QVERIFY(!QFileInfo::exists(kErrorLog));
    QVERIFY(QDir(kConnLog).removeRecursively());
}

// A unit model may switch the locale codec; the files keep the one they were first opened with.
void TestLogFiles::codecChosenAtOpening()
{
    const QString text = QStringLiteral("Напряжение в норме");
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("cp866"));
        saver.append_message(text);
        saver.LogStop();
    }
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.append_message(text + QStringLiteral(" 2"));
        saver.LogStop();
    }
    const QByteArray content = ReadAll(kEventLog);
    QVERIFY(content.contains(text.toUtf8() + "\r\n"));
    QVERIFY(content.contains((text + QStringLiteral(" 2")).toUtf8() + "\r\n"));
    QVERIFY(!content.contains(QTextCodec::codecForName("cp866")->fromUnicode(text)));
}

// The module signals, connected directly the way the stand operations connect them.
void TestLogFiles::moduleExchanges()
{
    QVERIFY(testsupport::OpenStand());
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    T_M2_PowerSupply supply;
    connect(&supply, &T_ORV_Module::orv_all_data, &saver, &ORV_log_saver::append_data, Qt::DirectConnection);
    connect(&supply, &T_ORV_Module::orv_errorresponse_data, &saver, &ORV_log_saver::append_data_error_response,
            Qt::DirectConnection);
    saver.start();

    // The module judges the answers itself; only what reaches the log matters here.
    auto exchange = [&supply] {
        try {
            supply.RequestFirmwareVersion();
        } catch (const ORV_Exception&) {
        }
    };
    exchange();
    StandSim_InjectFault(standframe::AddressPowerSupply, 'V', StandSimFaultStatus, 6, 1);
    exchange();
    StandSim_InjectFault(standframe::AddressPowerSupply, 'V', StandSimFaultWrongMode, 0, 1);
    exchange();
    saver.LogStop();

    const QStringList events = Lines(kEventLog);
    QCOMPARE(CountMatching(events, QStringLiteral("Device type: PowerSupply \\(\\d\\d:\\d\\d:\\d\\d\\);")), 3);
    QCOMPARE(CountMatching(events, QStringLiteral("    Response: Success \\(.*\\)\\.")), 1);
    QCOMPARE(CountMatching(events, QStringLiteral("    Response: Error \\(Exchange error, write error\\)\\.")), 1);
    QCOMPARE(CountMatching(events, QStringLiteral("    Response: Error \\(Comand type mismatch\\)\\.")), 1);
    QCOMPARE(CountMatching(Lines(kErrorLog), QStringLiteral("    Response: Error .*")), 2);
    QCOMPARE(Lines(kConnLog).mid(2, 1), QStringList({"    Exchange error, write error;"}));
}

// The time of a record is the moment the writer formats it: between the exchange and the stop.
void TestLogFiles::timeOfRecords()
{
    const QByteArray request = FrameBuffer(6, 2, Bytes({'V'}));
    const QByteArray answer = FrameBuffer(0, 2, Bytes({'V', 1, 2, 0x0D}));
    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    const QTime before = QTime::currentTime();
    for (int i = 0; i < 3; ++i) {
        saver.append_data(Data(request), Data(answer), 8);
        QThread::msleep(400);
    }
    saver.LogStop();
    const QTime after = QTime::currentTime();

    const QRegularExpression head(QStringLiteral("^Device type: ReleSupply \\((\\d\\d:\\d\\d:\\d\\d)\\);$"));
    int records = 0;
    for (const QString& line : Lines(kEventLog)) {
        const QRegularExpressionMatch match = head.match(line);
        if (!match.hasMatch())
            continue;
        ++records;
        const QTime time = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss"));
        QVERIFY(time.isValid());
        if (before <= after) // not across midnight
            QVERIFY2(time >= before.addMSecs(-before.msec()) && time <= after, qPrintable(line));
    }
    QCOMPARE(records, 3);
}

// The local time is looked up once a second: a new time zone shows from the next second on.
void TestLogFiles::clockFollowsZoneWithinASecond()
{
    const QByteArray zone = qgetenv("TZ");
    const bool zoneSet = qEnvironmentVariableIsSet("TZ");
    // 2026-06-01 10:20:30 UTC.
    const qint64 second = QDateTime(QDate(2026, 6, 1), QTime(10, 20, 30), Qt::UTC).toSecsSinceEpoch();

    ORV_log_clock clock;
    qputenv("TZ", "UTC0");
    tzset();
    QCOMPARE(clock.At(second), QStringLiteral("10:20:30"));
    qputenv("TZ", "JST-9");
    tzset();
    QCOMPARE(clock.At(second), QStringLiteral("10:20:30")); // the same second, not looked up again
    QCOMPARE(clock.At(second + 1), QStringLiteral("19:20:31"));
    QCOMPARE(clock.At(second - 3600), QStringLiteral("18:20:30"));

    if (zoneSet)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    tzset();
    const QString now = clock.Now();
    const QString expected = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    QVERIFY2(now == expected || now == QTime::currentTime().addSecs(-1).toString(QStringLiteral("hh:mm:ss")),
             qPrintable(now + QStringLiteral(" / ") + expected));
}

namespace {
std::atomic<int> writerWarnings {0};
QtMessageHandler previousHandler = nullptr;
void CountWriterWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("LOGSAVER")))
        ++writerWarnings;
    previousHandler(type, context, message);
}
} // namespace

// A stop while other threads are still exchanging ends the writer by itself: it writes what was queued,
// whole records only, then the end lines; what comes after the stop is not taken.
void TestLogFiles::stopWhileThreadsExchange()
{
    writerWarnings = 0;
    previousHandler = qInstallMessageHandler(CountWriterWarnings);
    const QByteArray request = FrameBuffer(0, 2, Bytes({'X'}));
    const QByteArray answer = FrameBuffer(0, 2, Bytes({'X', 0x0D}));

    ORV_log_saver saver;
    QVERIFY(saver.OpenLogs());
    saver.start();
    std::atomic<bool> exchanging {true};
    std::atomic<int> started {0};
    std::vector<std::unique_ptr<SyncedThread>> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back(testsupport::CreateThread([&] {
            ++started;
            while (exchanging)
                saver.append_data(Data(request), Data(answer), 6);
        }));
        producers.back()->start();
    }
    QTRY_COMPARE(started.load(), 4);
    QThread::msleep(200);
    saver.LogStop();
    QVERIFY(saver.isFinished());
    // The producers are still at it: had the queue gone on taking their events, the writer would have
    // chased them for ever.
    QThread::msleep(50);
    QCOMPARE(saver.QueuedCount(), 0);
    exchanging = false;
    for (auto& producer : producers)
        QVERIFY(producer->wait(60000));
    qInstallMessageHandler(previousHandler);
    QCOMPARE(writerWarnings.load(), 0);

    const QStringList lines = Lines(kEventLog);
    QVERIFY(lines.size() > 4 + 3);
    QVERIFY(lines[lines.size() - 2].startsWith(QStringLiteral("Program terminated, ")));
    QCOMPARE(lines.last(), QString());
    const int records = lines.size() - 4;
    QCOMPARE(records % 3, 0);
    for (int i = 2; i < lines.size() - 2; i += 3) {
        QVERIFY2(lines[i].startsWith(QStringLiteral("Device type: ARM_ORV (")), qPrintable(lines[i]));
        QCOMPARE(lines[i + 1], QStringLiteral("    Request: not implemented (0x58);"));
        QCOMPARE(lines[i + 2], QStringLiteral("    Response: Success (0x58, 0x0d)."));
    }
}

namespace {

constexpr qint64 kSizeBound = 1025023;

// Another program writing the logs of the same folder (tests/stand/fixtures/logwriter.cpp).
class WriterProgram
{
public:
    // tag names its lines; it waits for startFile before it opens the logs, and writes on until
    // otherOpened exists ("-" for neither).
    void Start(const QString& tag, const QString& startFile, const QString& otherOpened)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orv_test_logwriter"),
                      {QDir::currentPath(), tag, QStringLiteral("1000"), startFile, otherOpened});
    }
    // The number of lines it wrote, once it has ended; -1 when it failed.
    int Lines()
    {
        if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return -1;
        bool read = false;
        const int lines = process.readAllStandardOutput().trimmed().toInt(&read);
        return read ? lines : -1;
    }

private:
    QProcess process;
};

// What two writers' lines became in the log and its previous file.
struct TwoWriterCount
{
    int written = 0;
    int lost = 0;
    int cut = 0;
    int startLines = 0;
    int endLines = 0;
};

// "OLDLINE " and fourteen digits: a line of the log before the writers came.
bool IsOldLine(const QByteArray& line)
{
    static const QByteArray prefix("OLDLINE ");
    if (line.size() != prefix.size() + 14 || !line.startsWith(prefix))
        return false;
    for (int i = prefix.size(); i < line.size(); ++i) {
        if (line.at(i) < '0' || line.at(i) > '9')
            return false;
    }
    return true;
}

// Counts the lines of writers A and B (numbered from 0 to their counts) that the files hold, and
// every line that is none of the lines anybody wrote whole.
void CountTwoWriterLines(const QStringList& files, int linesOfA, int linesOfB, TwoWriterCount* count)
{
    const QRegularExpression writerLine(QStringLiteral("^([AB]) line (\\d{6}) of its run, padded to about sixty bytes$"));
    const QRegularExpression started(QStringLiteral("^Program started, ") + kDate + QStringLiteral("\\.$"));
    const QRegularExpression ended(QStringLiteral("^Program terminated, ") + kDate + QStringLiteral("\\.$"));
    QSet<int> seen[2];
    for (const QString& file : files) {
        const QByteArray data = ReadAll(file);
        // Most lines are the log's old ones: told by their bytes, without a string or a pattern each (a
        // sanitizer build spends seconds a round on those).
        for (int from = 0; from < data.size();) {
            int end = data.indexOf("\r\n", from);
            if (end < 0)
                end = data.size();
            const QByteArray bytes = QByteArray::fromRawData(data.constData() + from, end - from);
            from = end + 2;
            if (IsOldLine(bytes))
                continue;
            const QString line = QString::fromUtf8(bytes);
            const QRegularExpressionMatch match = writerLine.match(line);
            if (match.hasMatch())
                seen[match.captured(1) == QLatin1String("B") ? 1 : 0].insert(match.captured(2).toInt());
            else if (started.match(line).hasMatch())
                ++count->startLines;
            else if (ended.match(line).hasMatch())
                ++count->endLines;
            else if (!line.isEmpty())
                ++count->cut;
        }
    }
    const int written[2] = {linesOfA, linesOfB};
    for (int writer = 0; writer < 2; ++writer) {
        count->written += written[writer];
        for (int line = 0; line < written[writer]; ++line)
            count->lost += seen[writer].contains(line) ? 0 : 1;
    }
}

} // namespace

void TestLogFiles::twoProgramsLoseAndCutNothing_data()
{
    // The log's size when the first writer opens it; whether the second opens it once the first's
    // lines have taken it over its size (else both open it at once).
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("secondWhenOver");

    QTest::newRow("one below the size bound while the other opens over it") << kSizeBound - 30000 << true;
    QTest::newRow(kBothOpeningOverTheSize) << kSizeBound + 50000 << false;
}

// Two programs in one folder, each writing its lines while the other opens the log (the opening is
// where a log over its size is started afresh): every line of both is in the log or its previous file,
// whole. Rounds, since where the opening falls among the other's lines differs from one to the next.
void TestLogFiles::twoProgramsLoseAndCutNothing()
{
    QFETCH(qint64, size);
    QFETCH(bool, secondWhenOver);
    constexpr int kRounds = 5;
    const QString previous = QStringLiteral("logs/eventlog.old.txt");

    // The log as the rounds find it, made once: a megabyte of lines of their own kind.
    QByteArray old;
    old.reserve(int(size) + 24);
    for (int line = 0; old.size() + 24 <= size; ++line) {
        char text[32];
        qsnprintf(text, sizeof text, "OLDLINE %014d\r\n", line);
        old.append(text, 24);
    }
    TwoWriterCount total;
    int turnovers = 0;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir roundFolder;
        QVERIFY(roundFolder.isValid() && QDir::setCurrent(roundFolder.path()));
        QVERIFY(QDir().mkpath(QStringLiteral("logs")));
        {
            QFile out(kEventLog);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(old), qint64(old.size()));
        }
        WriterProgram first;
        WriterProgram second;
        if (secondWhenOver) {
            first.Start(QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("B.opened"));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(kEventLog).size() > kSizeBound, 60000);
            second.Start(QStringLiteral("B"), QStringLiteral("-"), QStringLiteral("-"));
        } else {
            first.Start(QStringLiteral("A"), QStringLiteral("go"), QStringLiteral("B.opened"));
            second.Start(QStringLiteral("B"), QStringLiteral("go"), QStringLiteral("A.opened"));
            QVERIFY(QFile(QStringLiteral("go")).open(QIODevice::WriteOnly));
        }
        const int linesOfA = first.Lines();
        const int linesOfB = second.Lines();
        QVERIFY(linesOfA > 0 && linesOfB > 0);

        TwoWriterCount count;
        CountTwoWriterLines({previous, kEventLog}, linesOfA, linesOfB, &count);
        turnovers += QFile::exists(previous) ? 1 : 0;
        total.written += count.written;
        total.lost += count.lost;
        total.cut += count.cut;
        total.startLines += count.startLines;
        total.endLines += count.endLines;
        QDir::setCurrent(testsupport::StartFolder());
    }
    qInfo("%s: %d rounds, %d lines written, %d lost, %d cut", QTest::currentDataTag(), kRounds, total.written,
          total.lost, total.cut);
    QCOMPARE(total.lost, 0);
    QCOMPARE(total.cut, 0);
    // Each writer's start and end lines too; and each round's log was started afresh.
    QCOMPARE(total.startLines, 2 * kRounds);
    QCOMPARE(total.endLines, 2 * kRounds);
    QCOMPARE(turnovers, kRounds);
}

// A full disk (a real one, where a small file system can be made): the lines that fit are written
// whole, the one the disk cuts is taken off again, the rest are held and the technician is told once;
// once there is room again every line is in the log, in order, and the technician is told that too.
void TestLogFiles::fullDiskIsToldOnceAndTheNextOpeningStartsAFreshLine()
{
    testsupport::SmallFileSystem disk(64);
    if (!disk.Mounted())
        QSKIP(qPrintable(disk.Why()));
    QVERIFY(QDir::setCurrent(disk.Path()));
    LogWriteNotice::Instance().Written();
    testsupport::LogNotices told;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The exchange log is not being written: ")));
    const auto line = [](int number) {
        return QStringLiteral("line %1 of a session on a full disk, padded to sixty bytes").arg(number, 4, 10, QLatin1Char('0'));
    };
    constexpr int kLines = 400;
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        QTRY_COMPARE(Lines(kEventLog).size(), 2);
        // The disk is full: what the log's last page has left takes a few dozen lines, then one is cut.
        QVERIFY(disk.FillBut(0));
        for (int i = 0; i < kLines / 2; ++i)
            saver.append_message(line(i));
        QTRY_COMPARE(told.Texts().size(), 1);
        // Later hand-overs fail as well, and are not told again.
        for (int i = kLines / 2; i < kLines; ++i)
            saver.append_message(line(i));
        QTRY_COMPARE(saver.QueuedCount(), 0);
        StandClock::SleepMs(2 * ORV_log_saver::kFlushAfterMs);
        saver.LogStop();
    }
    QCOMPARE(told.Texts().size(), 1);
    const QString text = told.Texts().first();
    QVERIFY2(text.contains(QLatin1String("logs/")) && text.contains(QLatin1String("No space left on device")), qPrintable(text));

    // Whole lines only: the cut one was taken off, it and the rest are held.
    const QStringList full = Lines(kEventLog);
    QVERIFY2(full.size() >= 2, qPrintable(full.join('\n')));
    QVERIFY(full.at(0).startsWith(QStringLiteral("Log file created, ")));
    QVERIFY(full.at(1).startsWith(QStringLiteral("Program started, ")));
    const int whole = full.size() - 2;
    QVERIFY(whole < kLines);
    for (int i = 0; i < whole; ++i)
        QCOMPARE(full.at(2 + i), line(i));
    QVERIFY(ReadAll(kEventLog).endsWith("\r\n"));
    QVERIFY(ORV_log_saver::LinesHeld() >= kLines - whole);

    // Room again: the held lines go in first, in order, then the next opening's.
    QVERIFY(disk.Free());
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        saver.append_message(QStringLiteral("room again"));
        saver.LogStop();
    }
    QTRY_COMPARE(ORV_log_saver::LinesHeld(), int64_t(0));
    // Told once every held line is in: it may come a moment after the count of held lines reaches 0.
    QTRY_COMPARE(told.Texts().size(), 2);
    QCOMPARE(told.Texts().last(), LogWriteNotice::WrittenAgainText());
    const QStringList after = Lines(kEventLog);
    QCOMPARE(after.mid(0, full.size()), full);
    for (int i = whole; i < kLines; ++i)
        QCOMPARE(after.value(2 + i), line(i));
    QVERIFY(Matches(after.value(2 + kLines), QStringLiteral("Program terminated, ") + kDate + "\\."));
    QCOMPARE(after.value(3 + kLines), QString());
    QVERIFY2(Matches(after.value(4 + kLines), QStringLiteral("Program started, ") + kDate + "\\."), qPrintable(after.value(4 + kLines)));
    QCOMPARE(after.value(5 + kLines), QStringLiteral("room again"));
    QVERIFY(Matches(after.value(6 + kLines), QStringLiteral("Program terminated, ") + kDate + "\\."));
    QDir::setCurrent(testsupport::StartFolder());
}

QTEST_GUILESS_MAIN(TestLogFiles)
#include "tst_log_files.moc"
