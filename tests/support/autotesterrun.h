#pragma once
// Runs a unit's automatic tester end to end on the simulated stand and keeps what it reported, in
// order: the report's test names, lines and tables, the window's status lines, the progress.

#include "framework/autotester.h"
#include "framework/reportsaver.h"
#include "stand/standclock.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/standsim.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace unitrun {

// Where the technician stops a run (Run): as a test starts, or as one of the tester's own waits (the
// waits a cancel cuts short, not those inside a stand exchange) begins while the test has no verdict
// yet. The test's waits are counted in the report either way.
struct StopAt {
    QString test;
    // 0: as the test starts; n: at its n-th such wait; below 0: the run is not stopped.
    int wait = 0;
    // Above 0: the stop comes in the middle of a stand exchange instead. The run is not held at the
    // n-th wait: the first exchange after it answers this many stand milliseconds late (a delay fault
    // on whatever module it goes to), and the technician stops the run while it waits for that answer.
    int exchangeDelayMs = 0;
};

struct Report {
    // "# <test name>" for a test that starts, the report lines as they are, "<table>" where a table goes.
    QStringList lines;
    QList<ORVTable> tables;
    // "green: ..." or "red: ..." as the window shows them.
    QStringList status;
    QList<int> progress;
    QList<int> statuses;
    bool finished = false;
    // The HTML report of the run, as the report writer built it.
    QStringList html;
    // With a stop point: whether the run came to it, and how many report and status lines had come
    // by then.
    bool stopped = false;
    int linesAtStop = -1;
    int statusAtStop = -1;
    // With a stop in an exchange: whether the stop came while the slow exchange was the last one the
    // stand had received (the run had not gone on to another exchange).
    bool stoppedInExchange = false;
    // On the stand's clock (the scaled stand clock), from the start of the stop point's test: the
    // stand time the tester's thread had waited when each of the test's own waits began (up to the
    // stop), whether the test's first table had come by then, and the time waited to the run's end
    // (the switch-off included), all and after the stop.
    QList<quint64> testWaitStarts;
    QList<bool> testWaitAfterTable;
    quint64 standMsToEnd = 0;
    quint64 standMsAfterStop = 0;

    // The run's own last line ("Overall test result: ..."), which ends the last test's section.
    static bool IsRunLine(const QString& line)
    {
        return line.startsWith(QLatin1String("Overall test result: "))
            || line.startsWith(QStringLiteral("Итоговый результат проверки: "));
    }
    // The lines from the start of a test to the start of the next one (or the run's overall line).
    QStringList Section(const QString& test) const
    {
        const int from = lines.indexOf("# " + test);
        if (from < 0)
            return {};
        int to = from + 1;
        while (to < lines.size() && !lines.at(to).startsWith("# ") && !IsRunLine(lines.at(to)))
            ++to;
        return lines.mid(from + 1, to - from - 1);
    }
    // The tables of one test, in order.
    QList<ORVTable> TablesOf(const QString& test) const
    {
        QList<ORVTable> found;
        int table = 0;
        bool inside = false;
        for (const QString& line : lines) {
            if (line.startsWith("# "))
                inside = line == "# " + test;
            else if (line == "<table>") {
                if (inside)
                    found << tables.at(table);
                ++table;
            }
        }
        return found;
    }
};

// A run a stand module's error ended: the sentence that says so, with the error's numbers and module
// at its end, red in the window and in the report, the run's "no verdict" line in the window, no test
// judged, and the unit's supply off. A failure is the caller's test's (QTest::currentTestFailed).
inline void VerifyStandEndedTheRun(const Report& report, const QString& error)
{
    const auto said = [&error](const QStringList& lines, const QString& prefix) {
        for (const QString& line : lines) {
            if (line.startsWith(prefix + QStringLiteral("The stand failed, not the unit: ")) && line.endsWith(" " + error))
                return true;
        }
        return false;
    };
    QVERIFY2(said(report.status, QStringLiteral("red: ")), qPrintable(report.status.join('\n')));
    QVERIFY2(report.status.contains(QStringLiteral("red: Overall test result: no verdict.")),
             qPrintable(report.status.join('\n')));
    QVERIFY2(said(report.lines, QString()), qPrintable(report.lines.join('\n')));
    for (int status : report.statuses)
        QCOMPARE(status, 2);
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
}

// Selects the named tests only (every other test off) and sets the options; an empty test list
// keeps every test.
inline void Select(GenericAutotester* tester, const QStringList& tests, const QStringList& options)
{
    QList<bool> testFlags;
    for (const QString& name : tester->GetTestNames())
        testFlags << (tests.isEmpty() || tests.contains(name));
    QList<bool> optionFlags;
    for (const QString& name : tester->GetOptionNames())
        optionFlags << options.contains(name);
    tester->ApplySelection(testFlags, optionFlags);
}

// Runs the tester to its end; the tester is left finished for the caller to inspect and delete.
// With a stop point, the technician stops the run there: the run is held at that point (in the
// tester's thread) until the stop has reached it, so a fast test cannot run ahead of the stop.
inline Report Run(GenericAutotester* tester, int timeoutMs, const StopAt& stopAt)
{
    Report report;
    ORV_report_saver saver(tester->deviceName, QString::number(tester->serial), QString());
    QObject receiver;
    QObject::connect(tester, &GenericAutotester::TestFactorChanged, &receiver,
                     [&report](const QString& name) { report.lines << "# " + name; });
    // Tester thread: the waits of the test to stop in, and the stop itself.
    struct Stopper {
        std::unique_ptr<StandClock::WaitWatch> watch;
        GenericAutotester::GenericAutotestActivity* activity = nullptr;
        bool inside = false;
        bool tableSeen = false;
        // Set in the window thread by a stop in an exchange, read in the tester's thread.
        std::atomic<bool> stopped{false};
        quint64 waitedAtStop = 0;
        // A stop in an exchange: armed in the tester's thread with the stand's fault and trace counts of
        // that moment; the window thread watches for the slow exchange once it is armed.
        std::atomic<bool> armed{false};
        std::atomic<int> hitsAtArm{0};
        std::atomic<int> tracesAtArm{0};
    };
    auto stopper = std::make_shared<Stopper>();
    // The stop reaches this thread on a standard atomic that its wait below looks at, not by a call
    // posted across Qt's event queue: that queue's lock is invisible to the thread sanitizer, so a
    // function object built in the tester's thread and run and freed here would read as a race.
    std::atomic<bool> stopAsked{false};
    const auto stop = [tester, stopper, &stopAsked] {
        stopper->waitedAtStop = stopper->watch->WaitedMs();
        stopper->stopped = true;
        stopAsked.store(true, std::memory_order_release);
        QDeadlineTimer deadline(10000);
        while (!tester->IsCancelled() && !deadline.hasExpired())
            QThread::msleep(1);
    };
    // The technician's stop, in this thread. What the tester's thread posted before it is delivered
    // first, so the counts at the stop are those that thread had reached.
    const auto stopHere = [tester, &report] {
        QCoreApplication::sendPostedEvents();
        report.linesAtStop = report.lines.size();
        report.statusAtStop = report.status.size();
        tester->Stop();
    };
    // Once the tester's thread asks for it.
    const auto stopIfAsked = [&stopAsked, &stopHere] {
        if (stopAsked.exchange(false, std::memory_order_acq_rel))
            stopHere();
    };
    if (!stopAt.test.isEmpty()) {
        QObject::connect(
            tester, &GenericAutotester::TestFactorChanged, &receiver,
            [tester, stopper, stopAt, stop, &report](const QString& name) {
                stopper->inside = name == stopAt.test;
                if (!stopper->inside || stopper->watch != nullptr)
                    return;
                for (GenericAutotester::GenericAutotestActivity* activity : tester->activities) {
                    if (activity->name == name)
                        stopper->activity = activity;
                }
                stopper->watch = std::make_unique<StandClock::WaitWatch>(
                    [stopper, stopAt, stop, &report](uint32_t ms, const std::function<bool()>* stopRequested) {
                        // Only the tester's own waits of the test, and only before its verdict.
                        const bool testersWait = stopRequested != nullptr
                                              && stopRequested->target<GenericAutotester::CancelRequest>() != nullptr;
                        if (stopper->stopped || stopper->armed || !testersWait || !stopper->inside
                            || stopper->activity == nullptr || stopper->activity->status != 2)
                            return;
                        report.testWaitStarts << stopper->watch->WaitedMs();
                        report.testWaitAfterTable << stopper->tableSeen;
                        if (report.testWaitStarts.size() != stopAt.wait)
                            return;
                        if (stopAt.exchangeDelayMs <= 0) {
                            stop();
                            return;
                        }
                        // This wait runs whole; what the stand clock counts after the stop starts at its end.
                        stopper->waitedAtStop = stopper->watch->WaitedMs() + ms;
                        stopper->hitsAtArm = StandSim_FaultHits();
                        stopper->tracesAtArm = StandSim_TraceCount();
                        StandSim_InjectFaultAfter(-1, -1, StandSimFaultDelay, stopAt.exchangeDelayMs, 1, 0);
                        stopper->armed = true;
                    });
                if (stopAt.wait == 0)
                    stop();
            },
            Qt::DirectConnection);
        QObject::connect(
            tester, &GenericAutotester::TestTableAdded, &receiver,
            [stopper](const ORVTable&) {
                if (stopper->inside)
                    stopper->tableSeen = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            tester, &GenericAutotester::TestFinished, &receiver,
            [stopper, &report] {
                if (stopper->watch == nullptr)
                    return;
                report.stopped = stopper->stopped;
                report.standMsToEnd = stopper->watch->WaitedMs();
                if (stopper->stopped)
                    report.standMsAfterStop = report.standMsToEnd - stopper->waitedAtStop;
                // Made in the tester's thread, and ended there: the watch belongs to that thread.
                stopper->watch.reset();
            },
            Qt::DirectConnection);
    }
    QObject::connect(tester, &GenericAutotester::TestStringAdded, &receiver,
                     [&report](const QString& line) { report.lines << line; });
    QObject::connect(tester, &GenericAutotester::TestTableAdded, &receiver, [&report](const ORVTable& table) {
        report.lines << "<table>";
        report.tables << table;
    });
    QObject::connect(tester, &GenericAutotester::TestFactorStatusAdded, &receiver,
                     [&report](const QString& text, bool ok) { report.status << QString(ok ? "green: " : "red: ") + text; });
    QObject::connect(tester, &GenericAutotester::ProgressChanged, &receiver, [&report](int p) { report.progress << p; });
    // Window thread: the stop in the middle of the slow exchange, once the stand has begun it.
    QTimer exchangeWatch;
    if (stopAt.exchangeDelayMs > 0) {
        QObject::connect(&exchangeWatch, &QTimer::timeout, &receiver, [stopper, &report, &stopHere] {
            if (!stopper->armed || stopper->stopped || StandSim_FaultHits() <= stopper->hitsAtArm)
                return;
            report.stoppedInExchange = StandSim_TraceCount() == stopper->tracesAtArm + 1;
            stopper->stopped = true;
            stopHere();
        });
        exchangeWatch.start(1);
    }
    tester->SetReportSaver(&saver);
    // Delivered on this thread, like every other signal of the run (a spy would be written from
    // the tester's thread while this one reads it).
    bool finished = false;
    QObject::connect(tester, &GenericAutotester::TestFinished, &receiver, [&finished] { finished = true; });
    tester->start();
    report.finished = QTest::qWaitFor(
        [&finished, &stopIfAsked] {
            stopIfAsked();
            return finished;
        },
        timeoutMs);
    // The run's thread still ends its work after its last signal: waited for with the window thread
    // painting, as the test window does, then joined once it has ended (no wait on a running thread).
    static_cast<void>(QTest::qWaitFor([tester] { return !tester->isRunning(); }, 10000));
    tester->wait(10000);
    QCoreApplication::processEvents();
    report.statuses = tester->GetTestStatuses();
    report.html = saver.Lines();
    tester->SetReportSaver(nullptr);
    return report;
}

// With stopAt, the technician stops the run as soon as that test has started.
inline Report Run(GenericAutotester* tester, int timeoutMs = 240000, const QString& stopAt = QString())
{
    return Run(tester, timeoutMs, StopAt{stopAt});
}

// A line that gives a verdict or belongs to one: the result and parameter lines, an overall result,
// a passed or failed cell written as a line.
inline bool IsVerdictLine(const QString& line)
{
    for (const char* mark : {"Result: ", "Parameters: ", "Overall test result", "test passed", "test failed",
                             "Passed", "Failed"}) {
        if (line.contains(QLatin1String(mark)))
            return true;
    }
    return false;
}

// The lines of an automatic test window's event list, in order; empty for a window without one.
inline QStringList EventLines(const QObject* window)
{
    QStringList lines;
    const auto* list = window->findChild<QListWidget*>(QStringLiteral("EventList"));
    for (int i = 0; list != nullptr && i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// A table row as one text, cells joined by " | ", for readable comparisons.
inline QString Row(const ORVTableRow& row)
{
    return row.join(" | ");
}
inline QStringList Rows(const ORVTable& table)
{
    QStringList rows;
    for (const ORVTableRow& row : table)
        rows << Row(row);
    return rows;
}

// JSON members ("powerW": 8, "keys": [1, 2]) put into object, each in turn: a member whose key the
// object has already replaces its value, so that a row's own value stands in for a family's default. The
// stand refuses a text that gives a key twice. False when a member is no JSON member.
inline bool PutMembers(QJsonObject& object, const QString& members)
{
    const QByteArray text = members.toUtf8();
    int depth = 0;
    bool inString = false;
    int from = 0;
    for (int i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text.at(i) : ',';
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']')
            --depth;
        if (c != ',' || depth != 0)
            continue;
        const QByteArray member = text.mid(from, i - from).trimmed();
        from = i + 1;
        if (member.isEmpty())
            continue;
        const QJsonObject one = QJsonDocument::fromJson("{" + member + "}").object();
        if (one.size() != 1)
            return false;
        object.insert(one.begin().key(), one.begin().value());
    }
    return true;
}

// The scenario of one unit on the bench; extra holds further JSON members of the unit ("powerW": 8),
// which stand in for the unit's own where they name the same key.
inline QByteArray Scenario(const QString& type, const QString& family, int serial, const QString& deviceName,
                           const QString& extra = QString())
{
    QJsonObject unit{{"type", type},           {"family", family},       {"serial", serial},
                     {"nodeId", 12},           {"deviceName", deviceName}, {"version", "1.20"}};
    if (!PutMembers(unit, extra))
        qWarning("not JSON members: %s", qPrintable(extra));
    return QJsonDocument(QJsonObject{{"units", QJsonArray{unit}}}).toJson(QJsonDocument::Compact);
}

} // namespace unitrun
