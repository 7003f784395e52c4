// The program's end table on a real X display: the program (the program-end
// fixture, orv_test_programend) is ended by SIGTERM or by its main window's close through the window
// system (the window manager's WM_DELETE_WINDOW) while it works or while a window waits for the
// technician, also while another program holds the exchange log's lock at the program's own bound and
// while the supply refuses its switch-off (the rows: tests/support/endtable.h). Each row, in order: the
// program ends by itself, with the supply at 0 V and off before the run's end line was written unless it
// refused; the exchange log of the run holds one start line and, as its last, one end line with the
// first cause; a supply the end could not switch off is said just before it, and the next start says it.
// How soon the program is gone (within the 5 s the system gives it) is a figure of
// bench/bench_endtable.cpp; the test's own bound on the end only catches a program that waits for ever.
//
// The whole row keeps the tests' pace: the order checked is the same at the bench's, whose end times
// are the benchmark's (it runs the fixture with ORV_END_AT_BENCH_PACE=1). The table is shared out over
// several tests.

#include "stand/log/orv_log_saver.h"
#include "stand/supplyrecord.h"
#include "tests/support/endtable.h"
#include "tests/support/logfilelines.h"
#include "tests/support/programrun.h"
#include "tests/support/shard.h"
#include "tests/support/xdisplay.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

#include <signal.h>

using namespace testsupport;

namespace {

// A hang's bound on a row's end: ten times the system's 5 s and more. How soon the program ends is the
// benchmark's figure.
constexpr int kEndHangMs = 60000;

const char kLeftOnLine[] = "The program ends with the unit's supply not switched off";

// The table's rows (counted by its data function, which runs first), shared out one by one, so that each
// share has two or three ends; the next start's row is the one after them.
int tableRows = 0;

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

// The works whose fixture holds the work's worker at the state the row names until the request to end
// reaches the main window (a row with the close's question has ended that state itself). A run is held
// at an exchange with the supply feeding.
bool HeldAtTheRequest(const EndRow& row)
{
    return !row.question && QStringList{"search", "loader", "reading", "selftest", "auto"}.contains(row.work);
}

// Where the program said a line that starts with start first; -1 when it did not.
int SaidAt(const Program& program, const QString& start)
{
    for (int i = 0; i < program.said.size(); ++i) {
        if (program.said.at(i).startsWith(start))
            return i;
    }
    return -1;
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
    void theProgramEndsInOrder_data();
    void theProgramEndsInOrder();
    void theNextStartSaysTheSupplyLeftOn();
};

void TestEndTable::theProgramEndsInOrder_data()
{
    QTest::addColumn<int>("index");
    const std::vector<EndRow> rows = EndRows();
    tableRows = int(rows.size());
    for (int i = 0; i < int(rows.size()); ++i) {
        if (InThisShard(i))
            QTest::newRow(qPrintable(rows[i].name)) << i;
    }
}

void TestEndTable::theProgramEndsInOrder()
{
    QFETCH(int, index);
    EndRowRun run(EndRows().at(index));
    const QString failed = run.Run(kEndHangMs);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    Program& program = *run.program;
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QVERIFY2(!program.WaitFor(QStringLiteral("exit "), 0).isEmpty(), qPrintable(run.Said()));
    qInfo("ended %lld ms after the request", run.TookMs());

    // The end's phases in the debug output: from the request on, each with its time from it, in the order
    // of the times, to the program's last step; where an end's time went is there to read.
    const QStringList phases = run.Phases();
    QVERIFY2(phases.size() >= 3, qPrintable(run.Said()));
    // The cancel question's row closed the window first: the signal is a later request of the same end.
    const bool closedFirst = run.row.request == EndRequest::Close || run.row.question;
    const QLatin1String request(closedFirst ? "end: requested (the main window's close" : "end: requested (SIGTERM)");
    QVERIFY2(phases.first().startsWith(request) && phases.first().endsWith(QLatin1String(" at 0 ms")), qPrintable(phases.join(" / ")));
    if (run.row.question)
        QVERIFY2(!phases.filter(QRegularExpression(QStringLiteral("^end: requested again \\(SIGTERM\\) at "))).isEmpty(),
                 qPrintable(phases.join(" / ")));
    QVERIFY2(phases.last().startsWith(QLatin1String("end: the lines held back written: the program ends at ")),
             qPrintable(phases.join(" / ")));
    const QRegularExpression timed(QStringLiteral("^end: .+ at (\\d+) ms$"));
    qint64 before = 0;
    for (const QString& phase : phases) {
        const QRegularExpressionMatch match = timed.match(phase);
        QVERIFY2(match.hasMatch(), qPrintable(phase));
        const qint64 at = match.captured(1).toLongLong();
        QVERIFY2(at >= before, qPrintable(phases.join(" / ")));
        before = at;
    }
    QVERIFY2(phases.filter(QRegularExpression(QStringLiteral("^end: the end line written at "))).size() == 1,
             qPrintable(phases.join(" / ")));

    // The request met the work at the state the row names: its worker still held there (the search and
    // the self test's check with the supply on), and the end came after it.
    if (HeldAtTheRequest(run.row)) {
        const int held = SaidAt(program, QStringLiteral("held at the request "));
        QVERIFY2(held > SaidAt(program, QStringLiteral("powered ")) && held < SaidAt(program, QStringLiteral("ending ")),
                 qPrintable(run.Said()));
        if (run.row.work == QLatin1String("search") || run.row.work == QLatin1String("selftest")
            || run.row.work == QLatin1String("auto")) {
            QVERIFY2(run.powered.startsWith(QLatin1String("powered supply on ")), qPrintable(run.Said()));
            QVERIFY2(program.said.at(held).startsWith(QLatin1String("held at the request supply on ")), qPrintable(run.Said()));
        }
    }

    // The supply as the simulated stand has it as the run's end is written, before any end line, and
    // at the end.
    const bool refuses = run.row.condition == EndCondition::SupplyRefuses;
    const bool onAtTheStand = run.onAtRequest && refuses;
    const QString ending = program.WaitFor(QStringLiteral("ending "), 0);
    QVERIFY2(ending.startsWith(QLatin1String("ending 0 end lines, ")), qPrintable(ending));
    QVERIFY2(ending.contains(onAtTheStand ? QLatin1String(", supply on ") : QLatin1String(", supply off ")), qPrintable(ending));
    const QString ended = program.WaitFor(QStringLiteral("ended "), 0);
    QVERIFY2(ended.startsWith(onAtTheStand ? QLatin1String("ended supply on ") : QLatin1String("ended supply off ")),
             qPrintable(ended));
    // The record holds what may be on: what the stand fed at the request, and with the supply refusing
    // also what the work sent it afterwards. Only the cancel question's run is not held at the request
    // (the question is its state): it goes on while the question is up, and one that the request finds
    // between its tests sends its next switch-on to the refusing supply, which may have gone through
    // for all the program knows, so it may be recorded. Whichever it is, the run's log says what the
    // record says.
    const bool leftOn = QFile::exists(RecordPath(run.config.path()));
    if (onAtTheStand || !refuses || !run.row.question)
        QCOMPARE(leftOn, onAtTheStand);

    // One start and one end line in the run, the end its last line, with the first cause; a supply left
    // on said just before it.
    QStringList lines = RunLines(run.folder.path());
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^Program started, "))).size(), 1);
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^Program terminated"))).size() == 1, qPrintable(Tail(lines)));
    // The first request: the signal, or the close that put the cancel question up before it.
    const QString cause = run.row.request == EndRequest::Signal && !run.row.question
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
    if (!InThisShard(tableRows))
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
        QVERIFY2(program.Ended(kEndHangMs), "the program did not end");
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
