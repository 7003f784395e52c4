#pragma once
// Runs a unit's automatic tester end to end on the simulated stand and keeps what it reported, in
// order: the report's test names, lines and tables, the window's status lines, the progress.

#include "framework/autotester.h"
#include "framework/reportsaver.h"
#include "tests/support/autotesterfixture.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <memory>

namespace unitrun {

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

    // The lines from the start of a test to the start of the next one.
    QStringList Section(const QString& test) const
    {
        const int from = lines.indexOf("# " + test);
        if (from < 0)
            return {};
        int to = from + 1;
        while (to < lines.size() && !lines.at(to).startsWith("# "))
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
// With stopAt, the technician stops the run as soon as that test has started.
inline Report Run(GenericAutotester* tester, int timeoutMs = 240000, const QString& stopAt = QString())
{
    Report report;
    ORV_report_saver saver(tester->deviceName, QString::number(tester->serial), QString());
    QObject receiver;
    QObject::connect(tester, &GenericAutotester::TestFactorChanged, &receiver, [&report, tester, stopAt](const QString& name) {
        report.lines << "# " + name;
        if (!stopAt.isEmpty() && name == stopAt)
            tester->Stop();
    });
    if (!stopAt.isEmpty()) {
        // Holds the run at the start of that test (in the tester's thread) until the stop above has
        // reached it, so a fast test cannot run ahead of the technician's stop.
        QObject::connect(
            tester, &GenericAutotester::TestFactorChanged, &receiver,
            [tester, stopAt](const QString& name) {
                if (name != stopAt)
                    return;
                QDeadlineTimer deadline(10000);
                while (!tester->IsCancelled() && !deadline.hasExpired())
                    QThread::msleep(1);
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
    tester->SetReportSaver(&saver);
    // Delivered on this thread, like every other signal of the run (a spy would be written from
    // the tester's thread while this one reads it).
    bool finished = false;
    QObject::connect(tester, &GenericAutotester::TestFinished, &receiver, [&finished] { finished = true; });
    tester->start();
    report.finished = QTest::qWaitFor([&finished] { return finished; }, timeoutMs);
    tester->wait(10000);
    QCoreApplication::processEvents();
    report.statuses = tester->GetTestStatuses();
    report.html = saver.Lines();
    tester->SetReportSaver(nullptr);
    return report;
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

// The scenario of one unit on the bench; extra holds further JSON members of the unit ("powerW": 8).
inline QByteArray Scenario(const QString& type, const QString& family, int serial, const QString& deviceName,
                           const QString& extra = QString())
{
    QString unit = QString(R"({"type": "%1", "family": "%2", "serial": %3, "nodeId": 12, "deviceName": "%4",)"
                           R"( "version": "1.20")")
                       .arg(type, family)
                       .arg(serial)
                       .arg(deviceName);
    if (!extra.isEmpty())
        unit += ", " + extra;
    unit += "}";
    return QString(R"({"units": [%1]})").arg(unit).toUtf8();
}

} // namespace unitrun
