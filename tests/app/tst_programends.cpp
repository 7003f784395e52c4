// However the program ends, nothing of its exchange log is lost: the real program's entry and end (a
// fixture program, orv_test_programend, with a log writer of its own or a powered unit) is ended by a
// kill or by the system's requests to end it, while another program holds the log's lock, while the
// logs' disk is full, or with neither; after the next start the log holds every line (after a kill,
// every one that the disk held whole before it), in order, the late ones marked; a request to end it
// switches the unit off as the window's close does. A loader's job ended so keeps its record in the
// loader's logs: what it changed in the unit, whether it was cut short or stopped.

#include "loaders/loaderthread.h"
#include "stand/log/orv_log_saver.h"
#include "tests/support/programrun.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/loadersteps.h"
#include "tests/support/logfilelines.h"
#include "tests/support/shard.h"
#include "tests/support/smallfilesystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <csignal>
#include <chrono>
#include <memory>
#include <optional>

#include <signal.h>

using namespace testsupport;

namespace {

enum class Hold { Lock, DiskFull, Neither };

// The rows of every table, counted on from one data function to the next (they run in order, each
// once), by which they are shared out: each share takes every n-th row of the whole test, not the first
// rows of each table, which put the first shares' load at twice the last ones'.
int rowGroups = 0;

// The end line of a log whose program the signal ended, as a pattern (its date, its full stop).
QString EndedBySignal(int signal)
{
    // 0: the close's end line.
    if (signal == 0)
        return QStringLiteral("Program terminated, ") + kDate + QStringLiteral("\\.");
    const char* name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
    return QStringLiteral("Program terminated at the system's request \\(%1\\), ").arg(QLatin1String(name)) + kDate
           + QStringLiteral("\\.");
}

// The lines of an HTML log's documents (their paragraphs' text) that come more than once; blank ones
// are no lines.
QStringList RepeatedLines(const QString& html)
{
    QStringList lines;
    QStringList repeated;
    const QRegularExpression paragraph(QStringLiteral("<p[^>]*>(.*?)</p>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto match = paragraph.globalMatch(html); match.hasNext();) {
        QString line = match.next().captured(1).remove(tag).trimmed();
        line.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        if (line.isEmpty())
            continue;
        if (lines.contains(line) && !repeated.contains(line))
            repeated << line;
        lines << line;
    }
    return repeated;
}

// A hang's bound on a requested end: more than ten times the 5 s after which a logout or a shutdown
// kills the program.
constexpr int kEndHangMs = 60000;

// A run whose lines go to the disk unhindered this long has handed some to it: ten times as long as
// the writer keeps a line before it hands it to the system (how soon it does is bench_log's figure).
constexpr int kSomeWrittenAfterMs = 10 * int(ORV_log_saver::kFlushAfterMs);

// The program, asked to end by the signal, ended as a close ends it: the supply off, and the last line
// of the event log in folder says that the signal ended it.
void VerifyEndedBySignal(Program& program, const QString& folder, int signal)
{
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    const QString ended = program.WaitFor(QStringLiteral("ended "), 0);
    QVERIFY2(ended.startsWith(QLatin1String("ended supply off ")), qPrintable(program.said.join(" / ")));
    const QStringList lines = Lines(folder + QLatin1Char('/') + kEventLog);
    QVERIFY(lines.size() >= 2);
    QVERIFY2(Matches(lines.at(lines.size() - 2), EndedBySignal(signal)), qPrintable(lines.mid(lines.size() - 4).join(" / ")));
}

// The numbers of the run's lines in the log, in the order they stand.
QList<int> NumberedLines(const QStringList& lines)
{
    static const QRegularExpression numbered(QStringLiteral("^line (\\d{6}) of the run"));
    QList<int> numbers;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = numbered.match(line);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}

QStringList LeftFiles(const QString& logs, const QString& temp)
{
    QStringList left = QDir(logs).entryList({QStringLiteral("*-unwritten-*")}, QDir::Files);
    const QDir fallback(temp + QStringLiteral("/orv-exchange-log-unwritten"));
    left += fallback.entryList({QStringLiteral("*-unwritten-*")}, QDir::Files);
    return left;
}

// The run's numbered lines that the disk holds whole (closed by their CR LF) in the event log and in
// the files of lines that waited beside it: the number after the highest of them, 0 for none.
int LinesOnDisk(const QString& folder, const QString& temp)
{
    QStringList paths{folder + QLatin1Char('/') + kEventLog};
    const QDir logs(folder + QStringLiteral("/logs"));
    for (const QString& name : logs.entryList({QStringLiteral("*-unwritten-*")}, QDir::Files))
        paths << logs.filePath(name);
    const QDir fallback(temp + QStringLiteral("/orv-exchange-log-unwritten"));
    for (const QString& name : fallback.entryList({QStringLiteral("*-unwritten-*")}, QDir::Files))
        paths << fallback.filePath(name);
    int next = 0;
    for (const QString& path : paths) {
        QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
        // The last piece is a line still being written (or the empty rest after the last CR LF).
        lines.removeLast();
        for (const int number : NumberedLines(lines))
            next = qMax(next, number + 1);
    }
    return next;
}

// The next start, as far as the log goes: the logs opened, the files an earlier run left written into
// them, and closed.
void StartAgain(const QString& folder, const QString& temp)
{
    const QString before = QDir::currentPath();
    const QByteArray tempBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toUtf8());
    QDir::setCurrent(folder);
    ORV_log_saver::WriteEarlierRuns();
    {
        ORV_log_saver saver;
        if (saver.OpenLogs()) {
            saver.start();
            saver.LogStop();
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(ORV_log_saver::LinesHeld(), int64_t(0), 20000);
    ORV_log_saver::EndHeldLines(0);
    QDir::setCurrent(before);
    qputenv("TMPDIR", tempBefore);
}


// A loader's two records in a logs folder: its record and its extended record.
QStringList LoaderRecords(const QString& logs, bool can)
{
    const QString loader = can ? QStringLiteral("CAN") : QStringLiteral("BDM");
    return {logs + QStringLiteral("/LogLoader") + loader + QStringLiteral(".html"),
            logs + QStringLiteral("/ExtLogLoader") + loader + QStringLiteral(".html")};
}

// Makes each record's file and holds its lock from a process of its own, as another program would
// (HeldFileLock, for up to 2 minutes); false when a file could not be made. notHeld says why a lock
// could not be held, when one could not.
bool HoldRecords(const QStringList& records, std::vector<std::unique_ptr<HeldFileLock>>& locks, QString& notHeld)
{
    for (const QString& record : records) {
        QFile made(record);
        if (!made.open(QIODevice::WriteOnly))
            return false;
        locks.push_back(std::make_unique<HeldFileLock>(record, 120000));
        if (!locks.back()->Held()) {
            notHeld = locks.back()->Why();
            return true;
        }
    }
    return true;
}

} // namespace

class TestProgramEnds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }
    void init()
    {
        if (testsupport::NoRowOfThisShare(*this))
            QSKIP("no row of this table is this share's");
    }

    void noLineLostHoweverItEnds_data();
    void noLineLostHoweverItEnds();
    void aRequestToEndSwitchesTheUnitOff_data();
    void aRequestToEndSwitchesTheUnitOff();
    void aLoaderJobsRecordSaysWhatItChanged_data();
    void aLoaderJobsRecordSaysWhatItChanged();
    void aRequestToEndAsksNothing_data();
    void aRequestToEndAsksNothing();
    void twoProgramsJobsEachKeepTheirWholeRecord_data();
    void twoProgramsJobsEachKeepTheirWholeRecord();
    void aLoaderJobsRecordOnAFullDiskIsWhole_data();
    void aLoaderJobsRecordOnAFullDiskIsWhole();
    void aRecordWaitingForTheLockSurvivesAKill_data();
    void aRecordWaitingForTheLockSurvivesAKill();
};

void TestProgramEnds::noLineLostHoweverItEnds_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("hold");
    QTest::addColumn<int>("heldMs");
    const struct
    {
        const char* name;
        int signal;
    } signals_[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    const struct
    {
        const char* name;
        Hold hold;
    } holds[] = {{"the lock held by another program", Hold::Lock}, {"the disk full", Hold::DiskFull}, {"neither", Hold::Neither}};
    int& group = rowGroups;
    for (const auto& signal : signals_) {
        for (const auto& hold : holds) {
            for (int heldMs : {200, 5000}) {
                if (!InThisShard(group++))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, lines held %3 s")
                                             .arg(QLatin1String(signal.name), QLatin1String(hold.name))
                                             .arg(heldMs / 1000.0)))
                    << signal.signal << int(hold.hold) << heldMs;
            }
        }
    }
}

void TestProgramEnds::noLineLostHoweverItEnds()
{
    QFETCH(int, signal);
    QFETCH(int, hold);
    QFETCH(int, heldMs);
    QTemporaryDir work;
    QTemporaryDir temp;
    QTemporaryDir config;
    QVERIFY(work.isValid() && temp.isValid() && config.isValid());
    std::unique_ptr<SmallFileSystem> disk;
    QString folder = work.path();
    if (Hold(hold) == Hold::DiskFull) {
        disk = std::make_unique<SmallFileSystem>(1024);
        if (!disk->Mounted())
            QSKIP(qPrintable(disk->Why()));
        folder = disk->Path();
    }
    QVERIFY(QDir(folder).mkpath(QStringLiteral("logs")));
    const QString eventLog = folder + QLatin1Char('/') + kEventLog;
    std::unique_ptr<HeldFileLock> lock;
    if (Hold(hold) == Hold::Lock) {
        lock = std::make_unique<HeldFileLock>(eventLog, 120000);
        if (!lock->Held())
            QSKIP(qPrintable(lock->Why()));
    }

    Program program(folder, {QStringLiteral("lines"), QStringLiteral("300")}, temp.path(), config.path());
    QVERIFY2(!program.WaitFor(QStringLiteral("shown"), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
    if (Hold(hold) == Hold::DiskFull) {
        // Its first lines are in the log; from now on the disk takes none.
        QTRY_VERIFY_WITH_TIMEOUT((program.Read(), NumberedLines(Lines(eventLog)).size() >= 5), 20000);
        QVERIFY(disk->FillBut(0));
    }
    program.ReadFor(heldMs);
    // Every line that the disk held whole before a kill is in the log after the next start.
    const int onDisk = LinesOnDisk(folder, temp.path());
    if (Hold(hold) == Hold::Neither && heldMs >= kSomeWrittenAfterMs)
        QVERIFY2(onDisk > 0, "the writer handed none of the run's lines to the disk");
    QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), signal), 0);
    QVERIFY2(program.Ended(60000), "the program did not end");
    if (signal == SIGKILL) {
        QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.said.filter(QRegularExpression(QStringLiteral("^ended "))).size() == 1,
                 qPrintable(program.said.join(" / ")));
    }
    if (lock)
        lock->Release();
    if (disk)
        QVERIFY(disk->Free());
    StartAgain(folder, temp.path());

    const QStringList lines = Lines(eventLog);
    const QList<int> numbers = NumberedLines(lines);
    // In order, none twice, none left out before the last.
    for (int i = 0; i < numbers.size(); ++i) {
        if (numbers.at(i) != i)
            QFAIL(qPrintable(QStringLiteral("line %1 of the run stands where line %2 should").arg(numbers.at(i)).arg(i)));
    }
    // A kill loses at most what the disk did not hold yet; any other end loses nothing.
    const int due = signal == SIGKILL ? onDisk : program.handed.size();
    QVERIFY2(numbers.size() >= due, qPrintable(QStringLiteral("%1 of the run's lines in the log, %2 due (%3 handed, %4 on the disk before the end)")
                                                   .arg(numbers.size())
                                                   .arg(due)
                                                   .arg(program.handed.size())
                                                   .arg(onDisk)));
    // What waited in files of their own came late, marked, and the files are gone.
    const int late = lines.filter(QRegularExpression(QStringLiteral("^Lines that an earlier run of the program could not write, written late from "))).size();
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^End of the lines written late\\.$"))).size(), late);
    // (The full disk's last page takes the lines of a short spell still.)
    if (Hold(hold) == Hold::Lock || (Hold(hold) == Hold::DiskFull && heldMs >= 5000))
        QVERIFY2(late >= 1, qPrintable(lines.mid(0, 5).join(" / ")));
    else if (Hold(hold) == Hold::Neither)
        QCOMPARE(late, 0);
    QVERIFY2(LeftFiles(folder + QStringLiteral("/logs"), temp.path()).isEmpty(),
             qPrintable(LeftFiles(folder + QStringLiteral("/logs"), temp.path()).join(' ')));
    if (signal != SIGKILL) {
        // The run's end line after its last line.
        int lastNumbered = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(QLatin1String("line ")))
                lastNumbered = i;
        }
        QVERIFY(lastNumbered >= 0);
        QVERIFY2(lines.indexOf(QRegularExpression(QLatin1Char('^') + EndedBySignal(signal) + QLatin1Char('$')), lastNumbered) > lastNumbered,
                 qPrintable(lines.mid(lastNumbered).join(" / ")));
    }
}

void TestProgramEnds::aRequestToEndSwitchesTheUnitOff_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("where");
    int& group = rowGroups;
    for (const auto& signal : {std::make_pair("SIGTERM", SIGTERM), std::make_pair("SIGINT", SIGINT),
                               std::make_pair("SIGHUP", SIGHUP)}) {
        for (const auto& where : {std::make_pair("powered by the main window's connection", "powered"),
                                  std::make_pair("powered in its manual test window", "manual")}) {
            if (InThisShard(group++))
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(signal.first), QLatin1String(where.first))))
                    << signal.second << QString::fromLatin1(where.second);
        }
    }
}

// The unit powered by the main window's connection, or in a manual test window it launched: the request
// ends the program as the window's close does (the manual window closed by its own close rule), the
// supply switched off, the log ended with its end line.
void TestProgramEnds::aRequestToEndSwitchesTheUnitOff()
{
    QFETCH(int, signal);
    QFETCH(QString, where);
    QTemporaryDir work;
    QTemporaryDir temp;
    QTemporaryDir config;
    QVERIFY(work.isValid() && temp.isValid() && config.isValid());
    Program program(work.path(), {where, QStringLiteral("1001")}, temp.path(), config.path());
    const QString powered = program.WaitFor(QStringLiteral("powered "), 60000);
    QVERIFY2(powered.startsWith(QLatin1String("powered supply on ")), qPrintable(program.said.join(" / ")));
    QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), signal), 0);
    QVERIFY2(program.Ended(60000), "the program did not end");
    VerifyEndedBySignal(program, work.path(), signal);
}

void TestProgramEnds::aRequestToEndAsksNothing_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("asked");
    const struct
    {
        const char* name;
        const char* work;
        const char* serial;
        // The question the main window's close puts first, "" for a row without one.
        const char* asked;
    } rows[] = {
        {"an automatic run", "auto", "1025", "Do you really want to cancel the test?"},
        {"a loader job", "loader", "1001", "Do you really want to cancel the process ?"},
        {"a manual window at its volts", "manual", "1001", "Close the program anyway?"},
        {"the self test's CAN check at 48 V", "selftest", "1001", ""},
        // Its close puts no question: the check's own box is up.
        {"the self test's 0...+60V check, its value box up", "selftestbox", "1001", ""},
        {"module info open", "info", "1001", ""},
        {"module info reading the stand", "reading", "1001", ""},
    };
    int& group = rowGroups;
    for (const auto& row : rows) {
        for (const bool question : {false, true}) {
            if (question && *row.asked == '\0')
                continue;
            if (!InThisShard(group++))
                continue;
            // A row without a question of the close's has one variant, named as it is.
            const QString variant = question ? QStringLiteral(", its close's question up")
                                    : *row.asked != '\0' ? QStringLiteral(", no question")
                                                         : QString();
            QTest::newRow(qPrintable(QLatin1String(row.name) + variant))
                << QString::fromLatin1(row.work) << QString::fromLatin1(row.serial) << question
                << QString::fromLatin1(row.asked);
        }
    }
}

// SIGTERM while the program works, or while its close's question waits for an answer: nobody answers,
// the work is cancelled and switched off as the safe answer would, nothing is left open, and the
// program ends by itself, the supply off before its log's end, which says why it ended.
void TestProgramEnds::aRequestToEndAsksNothing()
{
    QFETCH(QString, work);
    QFETCH(QString, serial);
    QFETCH(bool, question);
    QFETCH(QString, asked);
    QTemporaryDir folder;
    QTemporaryDir temp;
    QTemporaryDir config;
    QVERIFY(folder.isValid() && temp.isValid() && config.isValid());
    QStringList arguments{work, serial};
    if (question)
        arguments << QStringLiteral("question");
    Program program(folder.path(), arguments, temp.path(), config.path());
    const QString powered = program.WaitFor(QStringLiteral("powered "), 90000);
    QVERIFY2(!powered.isEmpty(), qPrintable(program.said.join(" / ")));
    if (work == QLatin1String("auto") || work == QLatin1String("manual") || work == QLatin1String("selftest"))
        QVERIFY2(powered.startsWith(QLatin1String("powered supply on ")), qPrintable(powered));
    if (question) {
        const QString up = program.WaitFor(QStringLiteral("question "), 90000);
        QVERIFY2(up.contains(asked), qPrintable(program.said.join(" / ")));
        // The question stays up: nobody answers it.
        program.ReadFor(300);
        QVERIFY(program.process.state() == QProcess::Running);
    }
    const qint64 signalledAt = MonotonicMs();
    QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), SIGTERM), 0);
    // The works whose worker the fixture holds at the state named until the request: the signal met it
    // there.
    const bool held = !question && QStringList{"loader", "reading", "selftest"}.contains(work);
    // A hang's bound: a program that waits for an answer would wait for ever. How soon it ends (within
    // the system's 5 s) is a figure of bench/bench_endtable.cpp.
    QVERIFY2(program.Ended(kEndHangMs), "the program did not end");
    const QString exit = program.WaitFor(QStringLiteral("exit "), 0);
    qInfo("ended %lld ms after the signal", exit.isEmpty() ? -1 : exit.mid(5).toLongLong() - signalledAt);
    // The supply was off before the run's end line was written.
    const QString ending = program.WaitFor(QStringLiteral("ending "), 0);
    QVERIFY2(ending.startsWith(QLatin1String("ending 0 end lines, supply off ")), qPrintable(program.said.join(" / ")));
    if (held) {
        const QString at = program.WaitFor(QStringLiteral("held at the request "), 0);
        QVERIFY2(!at.isEmpty() && program.said.indexOf(at) < program.said.indexOf(ending), qPrintable(program.said.join(" / ")));
        if (work == QLatin1String("selftest"))
            QVERIFY2(at.startsWith(QLatin1String("held at the request supply on ")), qPrintable(at));
    }
    // The close that put its question up came first: the log's end line names it.
    VerifyEndedBySignal(program, folder.path(), question ? 0 : SIGTERM);
}

void TestProgramEnds::aLoaderJobsRecordSaysWhatItChanged_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("can");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("line"); // "-": held at the caption
    QTest::addColumn<int>("count");    // held where line was logged this often after the caption
    QTest::addColumn<QString>("changed");
    const struct
    {
        const char* name;
        bool can;
        const char* caption;
        const char* line;
        int count;
        const char* changed;
    } phases[] = {
        // The BDM erase, after its first register write (the entry into BDM mode is the first command).
        {"BDM erase", false, "Стирание FLASH и EEPROM...", "Послали команду и получили ответ", 2,
         "The erase of the unit's FLASH and EEPROM was begun: its program may be gone."},
        {"BDM page writes", false, "Запись основной программы...", "Страница во FLASH записана", 1, kOnePageWritten},
        {"BDM BootROM", false, "Загрузка BootROM...", "-", 0, kWithoutBoot},
        {"CAN erase", true, "Стирание FLASH...", "CAN-сообщение отправлено", 1, kCanEraseBegun},
        {"CAN page writes", true, "Запись FLASH...", "Страница во FLASH записана", 1, kOnePageWritten},
        // The CAN loader writes no BootROM: its last step that changes the unit is the restart.
        {"CAN restart", true, "Перезапуск...", "-", 0, kNotRestarted},
    };
    int& group = rowGroups;
    for (const auto& signal : {std::make_pair("SIGKILL", SIGKILL), std::make_pair("SIGTERM", SIGTERM)}) {
        for (const auto& phase : phases) {
            if (InThisShard(group++))
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(signal.first), QLatin1String(phase.name))))
                    << signal.second << phase.can << QString::fromUtf8(phase.caption) << QString::fromUtf8(phase.line)
                    << phase.count << QString::fromUtf8(phase.changed);
        }
    }
}

// A loader's programming job held at a phase that changes the unit. Before the program is ended, both
// of its logs on disk say that the job runs and what it has changed (nothing else writes them while
// the job is held). A kill leaves them so, without the job's end; a terminate signal closes the window,
// whose cancel is confirmed: the window, its box and both logs say the stop and what the job changed.
void TestProgramEnds::aLoaderJobsRecordSaysWhatItChanged()
{
    QFETCH(int, signal);
    QFETCH(bool, can);
    QFETCH(QString, caption);
    QFETCH(QString, line);
    QFETCH(int, count);
    QFETCH(QString, changed);
    QTemporaryDir work;
    QTemporaryDir temp;
    QTemporaryDir config;
    QVERIFY(work.isValid() && temp.isValid() && config.isValid());
    Program program(work.path(),
                    {QStringLiteral("loaderjob"), can ? QStringLiteral("can") : QStringLiteral("bdm"), caption, line, QString::number(count), changed},
                    temp.path(), config.path());
    QVERIFY2(!program.WaitFor(QStringLiteral("phase"), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
    const QString logs = work.path() + (can ? QStringLiteral("/logs/%1LogLoaderCAN.html") : QStringLiteral("/logs/%1LogLoaderBDM.html"));
    const auto read = [](const QString& path) {
        QFile file(path);
        return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString running = QStringLiteral("The job is running: this record is written as it goes, and a record without the job's end mark was cut short.");
    const QString started = QStringLiteral("Запуск программы: ");
    const QString ended = QStringLiteral("Программа завершена:");
    // A record as it goes: its start mark, the running line behind it, then what the job has changed.
    const auto sayingWhatChanged = [&](const QString& record) {
        const int start = record.indexOf(started);
        const int runs = record.indexOf(running);
        return start >= 0 && start < runs && record.indexOf(changed, runs) > runs && !record.contains(ended)
               && record.endsWith(QLatin1String("</body></html>"));
    };
    // The extended log has the job's lines as far as the phase: its last one, which came after every
    // change was written, too.
    const auto asFarAsTheHold = [](const QString& record) {
        return record.contains(QLatin1String(">held</span></p>"));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(sayingWhatChanged(read(logs.arg(QString()))) && sayingWhatChanged(read(logs.arg(QStringLiteral("Ext"))))
                                  && asFarAsTheHold(read(logs.arg(QStringLiteral("Ext")))),
                              qPrintable(read(logs.arg(QStringLiteral("Ext"))).right(3000)), 20000);
    QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), signal), 0);
    QVERIFY2(program.Ended(60000), "the program did not end");
    const QString log = read(logs.arg(QString()));
    const QString extended = read(logs.arg(QStringLiteral("Ext")));
    if (signal == SIGKILL) {
        QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
        QVERIFY2(sayingWhatChanged(log), qPrintable(log));
        QVERIFY2(sayingWhatChanged(extended) && asFarAsTheHold(extended), qPrintable(extended.right(3000)));
        return;
    }
    // Ended for the system: the stop says so, and what the job changed, in the box and the window, as
    // in the log, each of whose lines comes once; the extended log says it under the worker's stop,
    // before the job's end. The running line is gone from both.
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    const QString cause = QString::fromUtf8(LoaderThread::kEndedForTheSystemText);
    const QString stopped = changed + QLatin1Char(' ') + cause;
    // Every box that told the cancel's outcome (none where the signal's close puts none up) says it.
    const QStringList told = program.said.filter(QRegularExpression(QStringLiteral("^told ")));
    QVERIFY2(told.size() == told.count(QStringLiteral("told ") + stopped), qPrintable(program.said.join(" / ")));
    QVERIFY2(program.said.contains(QStringLiteral("shown ") + stopped), qPrintable(program.said.join(" / ")));
    for (const QString& record : {log, extended}) {
        QVERIFY2(!record.contains(running) && record.contains(ended) && record.endsWith(QLatin1String("</body></html>")),
                 qPrintable(record.right(3000)));
    }
    QVERIFY2(log.contains(stopped.toHtmlEscaped()), qPrintable(log));
    QVERIFY2(!log.contains(QString::fromUtf8(LoaderThread::kStoppedText)) && !extended.contains(QString::fromUtf8(LoaderThread::kStoppedText)),
             qPrintable(log));
    const QStringList repeated = RepeatedLines(log);
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QLatin1Char('\n')) + QLatin1Char('\n') + log));
    const int stopLine = extended.indexOf(cause.toHtmlEscaped());
    const int changeLine = extended.indexOf(changed.toHtmlEscaped(), stopLine);
    const int jobEnd = extended.indexOf(QStringLiteral(" завершена: "), stopLine);
    QVERIFY2(stopLine >= 0 && changeLine > stopLine && jobEnd > changeLine && extended.indexOf(ended) > jobEnd,
             qPrintable(extended.right(3000)));
}

void TestProgramEnds::twoProgramsJobsEachKeepTheirWholeRecord_data()
{
    QTest::addColumn<bool>("can");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("apartMs"); // between the first job's start and the second's
    int& group = rowGroups;
    for (const bool can : {false, true}) {
        for (const bool held : {false, true}) {
            if (InThisShard(group++))
                QTest::addRow("%s, %s", can ? "CAN" : "BDM", held ? "a third program holding the lock at first" : "no third program")
                    << can << held << 1000;
        }
    }
    if (InThisShard(group++))
        QTest::addRow("BDM, begun together, no third program") << false << false << 0;
}

// Two programs run a loader's programming job each on one logs folder, the second a moment after the
// first, and a third program may hold the records' lock as they begin (and lets go while both run): each record is one whole
// document in each log, with every line of its job once, in order; nothing waits aside at the end.
void TestProgramEnds::twoProgramsJobsEachKeepTheirWholeRecord()
{
    QFETCH(bool, can);
    QFETCH(bool, held);
    QFETCH(int, apartMs);
    QTemporaryDir work;
    QTemporaryDir temps[2];
    QTemporaryDir configs[2];
    QVERIFY(work.isValid() && temps[0].isValid() && temps[1].isValid() && configs[0].isValid() && configs[1].isValid());
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("logs")));
    const QStringList records = LoaderRecords(work.path() + QStringLiteral("/logs"), can);
    std::vector<std::unique_ptr<HeldFileLock>> locks;
    if (held) {
        QString notHeld;
        QVERIFY(HoldRecords(records, locks, notHeld));
        if (!notHeld.isEmpty())
            QSKIP(qPrintable(notHeld));
    }
    std::unique_ptr<Program> programs[2];
    for (int i = 0; i < 2; ++i) {
        programs[i] = std::make_unique<Program>(work.path(), QStringList{QStringLiteral("loaderrun"), can ? QStringLiteral("can") : QStringLiteral("bdm"), QStringLiteral("24")},
                                                temps[i].path(), configs[i].path());
        QVERIFY2(!programs[i]->WaitFor(QStringLiteral("ready"), 60000).isEmpty(), qPrintable(programs[i]->said.join(" / ")));
    }
    for (int i = 0; i < 2; ++i) {
        programs[i]->process.write("go\n");
        QVERIFY2(!programs[i]->WaitFor(QStringLiteral("running"), 60000).isEmpty(), qPrintable(programs[i]->said.join(" / ")));
        programs[i]->ReadFor(i == 0 ? apartMs : 200);
    }
    // Both jobs run, their records waiting in memory for the third program's lock; it lets go.
    locks.clear();
    for (int i = 0; i < 2; ++i) {
        const QString shown = programs[i]->WaitFor(QStringLiteral("shown "), 120000);
        QVERIFY2(shown.contains(QLatin1String("done")) && !shown.contains(QLatin1String("could not be written")),
                 qPrintable(programs[i]->said.join(" / ")));
        QVERIFY(programs[i]->process.state() == QProcess::NotRunning || programs[i]->Ended(60000));
    }
    QVERIFY2(QDir(work.path() + QStringLiteral("/logs")).entryList({QStringLiteral("*-unwritten-*")}, QDir::Files).isEmpty(),
             qPrintable(QDir(work.path() + QStringLiteral("/logs")).entryList().join(' ')));
    const QLatin1String end("</body></html>");
    for (const QString& record : records) {
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(!text.contains(QChar(0)), qPrintable(record));
        const QStringList documents = text.split(end, Qt::SkipEmptyParts);
        QCOMPARE(documents.size(), 2);
        QCOMPARE(text.count(end), 2);
        QVERIFY(text.endsWith(end));
        QList<QStringList> lines;
        for (const QString& document : documents) {
            QCOMPARE(document.count(QLatin1String("<!DOCTYPE")), 1);
            // The job's lines (paragraphs) but their times, which differ between the two.
            QString plain = document.mid(document.indexOf(QLatin1String("<body")));
            plain.remove(QRegularExpression(QStringLiteral("<!--.*?-->|<(?!/p>)[^>]*>|\\d")));
            lines << plain.split(QLatin1String("</p>"));
            QCOMPARE(lines.last().filter(QStringLiteral("Программа завершена:")).size(), 1);
        }
        QVERIFY2(lines.at(0).size() > (record.contains(QLatin1String("Ext")) ? 400 : 5), qPrintable(lines.at(0).join('\n')));
        QCOMPARE(lines.at(0), lines.at(1));
    }
}

namespace {

enum class Full { FromTheStart, InTheMiddle, RoomAgain };

} // namespace

void TestProgramEnds::aLoaderJobsRecordOnAFullDiskIsWhole_data()
{
    QTest::addColumn<bool>("can");
    QTest::addColumn<int>("full");
    QTest::addColumn<bool>("killed");
    const struct
    {
        const char* name;
        Full full;
    } fulls[] = {{"full from the start", Full::FromTheStart}, {"full in the middle", Full::InTheMiddle}, {"full, then room again", Full::RoomAgain}};
    int& group = rowGroups;
    for (const bool killed : {false, true}) {
        for (const bool can : {false, true}) {
            for (const auto& full : fulls) {
                if (InThisShard(group++))
                    QTest::addRow("%s, %s, %s", can ? "CAN" : "BDM", full.name, killed ? "SIGKILL" : "the job ends")
                        << can << int(full.full) << killed;
            }
        }
    }
}

// A loader's programming job on a disk (a small tmpfs) that is full from the start, fills in the
// middle of the job, or fills and has room again; the job ends, or the program is killed. Its records
// on disk are whole documents, one end each and no NUL byte, or nothing at all; with room again every
// page's line is in the record once; where room never came the record says how many lines are lost,
// and so does the job's result.
void TestProgramEnds::aLoaderJobsRecordOnAFullDiskIsWhole()
{
    QFETCH(bool, can);
    QFETCH(int, full);
    QFETCH(bool, killed);
    SmallFileSystem disk(2048);
    if (!disk.Mounted())
        QSKIP(qPrintable(disk.Why()));
    QTemporaryDir temp;
    QTemporaryDir config;
    QVERIFY(temp.isValid() && config.isValid());
    QVERIFY(QDir(disk.Path()).mkpath(QStringLiteral("logs")));
    const QString loader = can ? QStringLiteral("CAN") : QStringLiteral("BDM");
    const QString log = disk.Path() + QStringLiteral("/logs/LogLoader") + loader + QStringLiteral(".html");
    const QString extended = disk.Path() + QStringLiteral("/logs/ExtLogLoader") + loader + QStringLiteral(".html");
    const int pages = can ? 48 : 24;
    Program program(disk.Path(), {QStringLiteral("loaderrun"), can ? QStringLiteral("can") : QStringLiteral("bdm"), QString::number(pages)},
                    temp.path(), config.path());
    QVERIFY2(!program.WaitFor(QStringLiteral("ready"), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
    if (Full(full) == Full::FromTheStart)
        QVERIFY(disk.FillBut(0));
    program.process.write("go\n");
    QVERIFY2(!program.WaitFor(QStringLiteral("running"), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
    if (Full(full) != Full::FromTheStart) {
        // Its first lines are on the disk; from now on it takes nothing.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(extended).size() >= 32 * 1024, 20000);
        QVERIFY(disk.FillBut(0));
        program.ReadFor(700);
        if (Full(full) == Full::RoomAgain)
            QVERIFY(disk.Free());
    }
    if (killed) {
        program.ReadFor(500);
        QVERIFY2(program.WaitFor(QStringLiteral("shown "), 0).isEmpty(), "the job ended before the kill");
        QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), SIGKILL), 0);
        QVERIFY(program.Ended(60000));
    } else {
        QVERIFY2(!program.WaitFor(QStringLiteral("shown "), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
    }
    const QString shown = program.WaitFor(QStringLiteral("shown "), 0);
    const QLatin1String end("</body></html>");
    const QRegularExpression lostHere(QStringLiteral("(\\d+) lines of this record are lost here"));
    for (const QString& record : {log, extended}) {
        QFile file(record);
        const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        if (Full(full) == Full::FromTheStart) {
            QVERIFY2(text.isEmpty(), qPrintable(text.left(300)));
            continue;
        }
        QVERIFY2(!text.contains(QChar(0)), qPrintable(record));
        QVERIFY2(text.count(end) == 1 && text.endsWith(end) && text.count(QLatin1String("<!DOCTYPE")) == 1,
                 qPrintable(text.right(300)));
        const int pagesIn = text.count(QStringLiteral("Страница во FLASH записана"));
        if (killed) {
            QVERIFY2(text.contains(QLatin1String("The job is running")), qPrintable(text.right(300)));
            continue;
        }
        if (Full(full) == Full::RoomAgain) {
            QVERIFY2(!text.contains(lostHere) && text.contains(QStringLiteral("Программа завершена:")), qPrintable(text.right(300)));
            if (record == extended)
                QCOMPARE(pagesIn, pages);
            continue;
        }
        // Room never came back: the record ends saying how many of its lines are lost.
        if (record == extended) {
            QVERIFY2(text.contains(lostHere) && pagesIn < pages, qPrintable(text.right(300)));
            QVERIFY2(text.lastIndexOf(lostHere) > text.lastIndexOf(QStringLiteral("Страница во FLASH записана")), qPrintable(text.right(300)));
        }
    }
    if (!killed) {
        QVERIFY2(shown.contains(QLatin1String("done")), qPrintable(shown));
        if (Full(full) == Full::RoomAgain)
            QVERIFY2(!shown.contains(QLatin1String("could not be written")), qPrintable(shown));
        else
            QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("ExtLogLoader%1.html could not be written whole: \\d+ of its lines are lost").arg(loader))),
                     qPrintable(shown));
    }
}

void TestProgramEnds::aRecordWaitingForTheLockSurvivesAKill_data()
{
    QTest::addColumn<bool>("can");
    // Its share: one of those that the full disk's rows load least. Every share has the rows (a share
    // without a row of a table would run it without data), and passes those of another.
    QTest::addColumn<int>("group");
    int group = 2;
    for (const bool can : {false, true})
        QTest::addRow("%s", can ? "CAN" : "BDM") << can << group++;
}

// Another program holds the records' lock while a loader's job runs, and the program is killed in the
// middle of the job: each record so far is on the disk, one whole document in a file of its own. The
// lock let go, the next program's job adds it to its log once, before its own record, and the file of
// its own is gone.
void TestProgramEnds::aRecordWaitingForTheLockSurvivesAKill()
{
    QFETCH(bool, can);
    QFETCH(int, group);
    if (!InThisShard(group))
        QSKIP("another share's row");
    QTemporaryDir work;
    QTemporaryDir temps[2];
    QTemporaryDir configs[2];
    QVERIFY(work.isValid() && temps[0].isValid() && temps[1].isValid() && configs[0].isValid() && configs[1].isValid());
    const QString logs = work.path() + QStringLiteral("/logs");
    QVERIFY(QDir(logs).mkpath(QStringLiteral(".")));
    const QStringList records = LoaderRecords(logs, can);
    std::vector<std::unique_ptr<HeldFileLock>> locks;
    QString notHeld;
    QVERIFY(HoldRecords(records, locks, notHeld));
    if (!notHeld.isEmpty())
        QSKIP(qPrintable(notHeld));
    const QStringList arguments{QStringLiteral("loaderrun"), can ? QStringLiteral("can") : QStringLiteral("bdm"), QStringLiteral("48")};
    const QLatin1String end("</body></html>");
    const QString page = QStringLiteral("Страница во FLASH записана");
    // The file of its own of a record (its name but the suffix). A kill in the middle of writing it
    // over leaves the save's temporary file beside it ("....html.XXXXXX"), which the next program
    // removes.
    const auto sideOf = [&logs](const QString& record) {
        const QFileInfo info(record);
        const QStringList sides = QDir(logs).entryList({info.completeBaseName() + QStringLiteral("-unwritten-*.") + info.suffix()}, QDir::Files);
        return sides.size() == 1 ? logs + QLatin1Char('/') + sides.first() : QString();
    };
    const auto read = [](const QString& path) {
        QFile file(path);
        return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QStringList kept;
    {
        Program program(work.path(), arguments, temps[0].path(), configs[0].path());
        QVERIFY2(!program.WaitFor(QStringLiteral("ready"), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
        program.process.write("go\n");
        QVERIFY2(!program.WaitFor(QStringLiteral("running"), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
        // The job's pages reach the extended record's file of its own as they are written.
        QTRY_VERIFY_WITH_TIMEOUT(read(sideOf(records.at(1))).count(page) >= 2, 30000);
        QVERIFY2(program.WaitFor(QStringLiteral("shown "), 0).isEmpty(), "the job ended before the kill: its record was not on the disk while it waited");
        QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), SIGKILL), 0);
        QVERIFY(program.Ended(60000));
    }
    for (const QString& record : records) {
        const QString side = sideOf(record);
        QVERIFY2(!side.isEmpty(), qPrintable(QDir(logs).entryList().join(' ')));
        const QString text = read(side);
        // One whole document, its job cut short, and nothing in the log yet.
        QVERIFY2(!text.contains(QChar(0)) && text.count(end) == 1 && text.endsWith(end) && text.count(QLatin1String("<!DOCTYPE")) == 1
                     && text.contains(QLatin1String("The job is running")),
                 qPrintable(text.right(300)));
        QCOMPARE(QFileInfo(record).size(), qint64(0));
        kept << text;
    }
    QVERIFY(kept.at(1).count(page) >= 2);
    locks.clear();
    {
        Program program(work.path(), arguments, temps[1].path(), configs[1].path());
        QVERIFY2(!program.WaitFor(QStringLiteral("ready"), 60000).isEmpty(), qPrintable(program.said.join(" / ")));
        program.process.write("go\n");
        const QString shown = program.WaitFor(QStringLiteral("shown "), 120000);
        QVERIFY2(shown.contains(QLatin1String("done")) && !shown.contains(QLatin1String("could not be written")),
                 qPrintable(program.said.join(" / ")));
        QVERIFY(program.process.state() == QProcess::NotRunning || program.Ended(60000));
    }
    QVERIFY2(QDir(logs).entryList({QStringLiteral("*-unwritten-*")}, QDir::Files).isEmpty(), qPrintable(QDir(logs).entryList().join(' ')));
    for (int i = 0; i < records.size(); ++i) {
        const QString text = read(records.at(i));
        // The killed job's record first, as it was kept, once; then the next job's, whole.
        QVERIFY2(text.startsWith(kept.at(i)) && text.count(kept.at(i)) == 1, qPrintable(text.left(300)));
        const QString next = text.mid(kept.at(i).size());
        QVERIFY2(!next.contains(QChar(0)) && next.count(end) == 1 && next.endsWith(end) && next.count(QLatin1String("<!DOCTYPE")) == 1
                     && !next.contains(QLatin1String("The job is running")) && next.contains(QStringLiteral("Программа завершена:")),
                 qPrintable(next.right(300)));
        if (i == 1)
            QCOMPARE(next.count(page), 48);
    }
}

QTEST_GUILESS_MAIN(TestProgramEnds)
#include "tst_programends.moc"
