// The program's end table on a real X display at the bench's pace: the program (the program-end
// fixture, orv_test_programend) is ended by SIGTERM or by its main window's close through the window
// system (the window manager's WM_DELETE_WINDOW) while it works or while a window waits for the
// technician, also while another program holds the exchange log's lock at the program's own bound and
// while the supply refuses its switch-off. Each row: the program is gone within 5 s of the request (as
// the program sees it: from the request to main's return), the supply at 0 V and off by then unless it
// refused, and the exchange log of the run holds one start line and, as its last, one end line with the
// first cause; a supply the end could not switch off is said just before it, and the next start says it.
//
// The run to the work under way keeps the tests' pace; from the request on the program's own waits take
// their bench time (the fixture's BenchPace). The table is shared out over several tests.

#include "tests/app/programrun.h"
#include "stand/log/orv_log_saver.h"
#include "stand/supplyrecord.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/logfilelines.h"
#include "tests/support/shard.h"
#include "tests/support/xdisplay.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/sanitized.h"

#include <csignal>
#include <memory>

#include <signal.h>

using namespace testsupport;

namespace {

// A logout or a shutdown kills the program this long after its request to end.
constexpr qint64 kSystemGivesMs = 5000;
// The bound a row's end is held to: the system's in the program as built; a sanitizer makes the
// program's own work two to three times slower (the stand's paces are the same), so those trees allow
// half as much again. The normal tree holds the system's bound.
constexpr qint64 kEndBoundMs = kSanitized ? kSystemGivesMs * 3 / 2 : kSystemGivesMs;

enum class Request { Signal, Close };
enum class Condition { Plain, LogLocked, SupplyRefuses };

const char kLeftOnLine[] = "The program ends with the unit's supply not switched off";

// The table's groups of rows (set by its data function, which runs first); the next start's row is the
// group after them.
int tableGroups = 0;

// The run's lines of the event log in the order they were handed over: the log's, then those that
// waited in files of their own beside it (another program held its lock).
QStringList RunLines(const QString& folder)
{
    QStringList lines = Lines(folder + QLatin1Char('/') + kEventLog);
    const QDir logs(folder + QStringLiteral("/logs"));
    for (const QString& side : logs.entryList({QStringLiteral("eventlog-unwritten-*")}, QDir::Files, QDir::Name))
        lines += Lines(logs.filePath(side));
    return lines;
}

QString Tail(const QStringList& lines)
{
    return lines.mid(qMax(0, lines.size() - 8)).join(QLatin1String(" / "));
}

QString RecordPath(const QString& config)
{
    return config + QStringLiteral("/NORDEL Technology/") + QLatin1String(supplyrecord::kFileName);
}

} // namespace

class TestEndTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(OnXDisplay() || qEnvironmentVariableIsEmpty("ORV_X_DISPLAY")); }
    void theProgramEndsWithinTheBound_data();
    void theProgramEndsWithinTheBound();
    void theNextStartSaysTheSupplyLeftOn();
};

void TestEndTable::theProgramEndsWithinTheBound_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("condition");
    tableGroups = 0;
    const struct
    {
        const char* name;
        const char* work;
        const char* serial;
        // The close's cancel question up (the fixture closed the window once): only the system's
        // request ends it unanswered, the technician's close waits for the answer.
        bool question;
    } works[] = {
        {"an automatic run", "auto", "1025", false},
        {"a launch's search", "search", "1001", false},
        {"a loader job", "loader", "1001", false},
        {"a manual window at its volts", "manual", "1001", false},
        {"the self test's CAN check", "selftest", "1001", false},
        {"module info reading", "reading", "1001", false},
        {"a file dialog up", "filedialog", "1001", false},
        {"an input dialog up", "inputdialog", "1001", false},
        {"a notice up", "notice", "1001", false},
        {"the cancel question up", "auto", "1025", true},
    };
    const struct
    {
        const char* name;
        Condition condition;
    } conditions[] = {{"", Condition::Plain},
                      {", the log locked by another program", Condition::LogLocked},
                      {", the supply refusing", Condition::SupplyRefuses}};
    int group = 0;
    for (const auto& condition : conditions) {
        for (const auto& work : works) {
            for (const Request request : {Request::Signal, Request::Close}) {
                if (work.question && request == Request::Close)
                    continue;
                if (!InThisShard(tableGroups = group++))
                    continue;
                QTest::newRow(qPrintable(QLatin1String(request == Request::Signal ? "SIGTERM, " : "close, ")
                                         + QLatin1String(work.name) + QLatin1String(condition.name)))
                    << QString::fromLatin1(work.work) << QString::fromLatin1(work.serial) << work.question
                    << int(request) << int(condition.condition);
            }
        }
    }
}

void TestEndTable::theProgramEndsWithinTheBound()
{
    QFETCH(QString, work);
    QFETCH(QString, serial);
    QFETCH(bool, question);
    QFETCH(int, request);
    QFETCH(int, condition);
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
    if (question)
        QVERIFY2(!program.WaitFor(QStringLiteral("question "), 90000).isEmpty(), qPrintable(program.said.join(" / ")));

    std::unique_ptr<HeldFileLock> lock;
    if (Condition(condition) == Condition::LogLocked) {
        // A run that has not written to its logs yet has no folder for them.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("logs")));
        lock = std::make_unique<HeldFileLock>(folder.path() + QLatin1Char('/') + kEventLog, 60000);
        QVERIFY2(lock->Held(), qPrintable(lock->Why()));
    }
    // What the supply feeds when the request comes (a run between its tests may have it off).
    bool onAtRequest = powered.startsWith(QLatin1String("powered supply on "));
    if (Condition(condition) == Condition::SupplyRefuses) {
        program.Tell("refuse");
        const QString refusing = program.WaitFor(QStringLiteral("refusing"), 20000);
        QVERIFY2(!refusing.isEmpty(), qPrintable(program.said.join(" / ")));
        onAtRequest = refusing.startsWith(QLatin1String("refusing supply on "));
    }

    qint64 requestedAt = 0;
    if (Request(request) == Request::Signal) {
        requestedAt = MonotonicMs();
        QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), SIGTERM), 0);
    } else {
        program.Tell("close");
        const QString sent = program.WaitFor(QStringLiteral("request "), 20000);
        QVERIFY2(!sent.isEmpty(), qPrintable(program.said.join(" / ")));
        requestedAt = sent.mid(8).toLongLong();
    }
    // Well past the bound: a program that waits for an answer would wait for ever.
    QVERIFY2(program.Ended(4 * int(kSystemGivesMs)), qPrintable("the program did not end: " + program.said.join(" / ")));
    if (lock)
        lock->Release();
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    const QString exit = program.WaitFor(QStringLiteral("exit "), 0);
    QVERIFY2(!exit.isEmpty(), qPrintable(program.said.join(" / ")));
    const qint64 tookMs = exit.mid(5).toLongLong() - requestedAt;
    qInfo("ended %lld ms after the request", tookMs);
    QVERIFY2(tookMs <= kEndBoundMs, qPrintable(QStringLiteral("%1 ms").arg(tookMs)));

    // The supply as the simulated stand has it at the end.
    const bool leftOn = onAtRequest && Condition(condition) == Condition::SupplyRefuses;
    const QString ended = program.WaitFor(QStringLiteral("ended "), 0);
    QVERIFY2(ended.startsWith(leftOn ? QLatin1String("ended supply on ") : QLatin1String("ended supply off ")),
             qPrintable(ended));
    QCOMPARE(QFile::exists(RecordPath(config.path())), leftOn);

    // One start and one end line in the run, the end its last line, with the first cause; a supply left
    // on said just before it.
    QStringList lines = RunLines(folder.path());
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Program started, "))).size(), 1);
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^Program terminated"))).size() == 1, qPrintable(Tail(lines)));
    // The first request: the signal, or the close that put the cancel question up before it.
    const QString cause = Request(request) == Request::Signal && !question
                              ? QStringLiteral("Program terminated at the system's request \\(SIGTERM\\), ")
                              : QStringLiteral("Program terminated, ");
    QVERIFY2(!lines.isEmpty() && Matches(lines.last(), cause + kDate + QStringLiteral("\\.")), qPrintable(Tail(lines)));
    const QStringList said = lines.filter(QLatin1String(kLeftOnLine));
    if (leftOn) {
        QVERIFY2(said.size() == 1 && lines.value(lines.size() - 2).startsWith(QLatin1String(kLeftOnLine)), qPrintable(Tail(lines)));
    } else {
        QVERIFY2(said.isEmpty(), qPrintable(Tail(lines)));
    }
}

// An end that left the supply on (it refused the switch-off): the next start's main window says so.
void TestEndTable::theNextStartSaysTheSupplyLeftOn()
{
    if (!InThisShard(tableGroups + 1))
        QSKIP("another share's");
    QTemporaryDir folder;
    QTemporaryDir temp;
    QTemporaryDir config;
    QVERIFY(folder.isValid() && temp.isValid() && config.isValid());
    {
        Program program(folder.path(), {QStringLiteral("manual"), QStringLiteral("1001")}, temp.path(), config.path());
        QVERIFY2(program.WaitFor(QStringLiteral("powered "), 90000).startsWith(QLatin1String("powered supply on ")),
                 qPrintable(program.said.join(" / ")));
        program.Tell("refuse");
        QVERIFY2(!program.WaitFor(QStringLiteral("refusing"), 20000).isEmpty(), qPrintable(program.said.join(" / ")));
        QCOMPARE(::kill(static_cast<pid_t>(program.process.processId()), SIGTERM), 0);
        QVERIFY2(program.Ended(4 * int(kSystemGivesMs)), "the program did not end");
        QVERIFY2(program.WaitFor(QStringLiteral("ended "), 0).startsWith(QLatin1String("ended supply on ")),
                 qPrintable(program.said.join(" / ")));
    }
    QVERIFY(QFile::exists(RecordPath(config.path())));
    Program next(folder.path(), {QStringLiteral("start"), QStringLiteral("1001")}, temp.path(), config.path());
    const QString pane = next.WaitFor(QStringLiteral("pane "), 60000);
    QVERIFY2(pane.contains(QLatin1String("The program's last run ended with the unit's supply not switched off.")),
             qPrintable(pane));
    QVERIFY2(next.Ended(60000), "the next start did not end");
    // Its exit tried the switch-off once more, which the stand took this time: the record is gone.
    QVERIFY2(next.WaitFor(QStringLiteral("ended "), 0).startsWith(QLatin1String("ended supply off ")), qPrintable(next.said.join(" / ")));
    QVERIFY(!QFile::exists(RecordPath(config.path())));
}

int main(int argc, char** argv)
{
    // On the X display of its own, where the window manager's close comes as a desktop sends it; the
    // thread sanitizer's tree runs it on the offscreen platform (Qt's X plug-in's thread is Qt's own).
#if defined(__has_feature)
#if !__has_feature(thread_sanitizer)
    qputenv("ORV_X_DISPLAY", "1");
#endif
#else
    qputenv("ORV_X_DISPLAY", "1");
#endif
    XDisplayRun display;
    QApplication app(argc, argv);
    TestEndTable test;
    QTEST_SET_MAIN_SOURCE_PATH
    return display.Run(test, argc, argv);
}

#include "tst_endtable.moc"
