#pragma once
// The program's end table: its rows (the work under way, the request to end, a condition of the
// stand or the logs) and one row's run of the program-end fixture (programrun.h) to the program's
// end. Shared by the table's test (tests/app/tst_endtable.cpp: the order of the end) and its benchmark
// (bench/bench_endtable.cpp: the end's time at the stand's real speed).

#include "tests/support/heldfilelock.h"
#include "tests/support/logfilelines.h"
#include "tests/support/programrun.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include <signal.h>

namespace testsupport {

// A logout or a shutdown kills the program this long after its request to end: the figure the
// benchmark holds the end's time against.
constexpr qint64 kSystemGivesMs = 5000;

enum class EndRequest { Signal, Close };
enum class EndCondition { Plain, LogLocked, SupplyRefuses };

struct EndRow {
    QString name;
    QString work;
    QString serial;
    // The close's cancel question up (the fixture closed the window once): only the system's request
    // ends it unanswered, the technician's close waits for the answer.
    bool question = false;
    EndRequest request = EndRequest::Signal;
    EndCondition condition = EndCondition::Plain;
    // The row's group (a condition and a work), by which the table is shared out.
    int group = 0;
};

// Every row, group by group.
inline std::vector<EndRow> EndRows()
{
    const struct
    {
        const char* name;
        const char* work;
        const char* serial;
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
        EndCondition condition;
    } conditions[] = {{"", EndCondition::Plain},
                      {", the log locked by another program", EndCondition::LogLocked},
                      {", the supply refusing", EndCondition::SupplyRefuses}};
    std::vector<EndRow> rows;
    int group = 0;
    for (const auto& condition : conditions) {
        for (const auto& work : works) {
            for (const EndRequest request : {EndRequest::Signal, EndRequest::Close}) {
                if (work.question && request == EndRequest::Close)
                    continue;
                EndRow row;
                row.name = QLatin1String(request == EndRequest::Signal ? "SIGTERM, " : "close, ") + QLatin1String(work.name)
                           + QLatin1String(condition.name);
                row.work = QLatin1String(work.work);
                row.serial = QLatin1String(work.serial);
                row.question = work.question;
                row.request = request;
                row.condition = condition.condition;
                row.group = group;
                rows.push_back(row);
            }
            ++group;
        }
    }
    return rows;
}

// One row's run: the fixture brought to the row's work, the condition set, the request sent, and the
// program's end waited for.
class EndRowRun
{
public:
    explicit EndRowRun(EndRow row)
        : row(std::move(row))
    {
    }

    // Runs the row up to the program's end, waited for up to endBoundMs (a hang's bound); empty when
    // it ended, else what went wrong. What the program said is in program->said either way.
    QString Run(int endBoundMs)
    {
        if (!folder.isValid() || !temp.isValid() || !config.isValid())
            return QStringLiteral("no temporary folders");
        QStringList arguments{row.work, row.serial};
        if (row.question)
            arguments << QStringLiteral("question");
        program = std::make_unique<Program>(folder.path(), arguments, temp.path(), config.path());
        powered = program->WaitFor(QStringLiteral("powered "), 90000);
        if (powered.isEmpty())
            return QStringLiteral("the work did not come: ") + Said();
        if (row.question && program->WaitFor(QStringLiteral("question "), 90000).isEmpty())
            return QStringLiteral("the question did not come: ") + Said();
        if (row.condition == EndCondition::LogLocked) {
            // A run that has not written to its logs yet has no folder for them.
            if (!QDir(folder.path()).mkpath(QStringLiteral("logs")))
                return QStringLiteral("no logs folder");
            lock = std::make_unique<HeldFileLock>(folder.path() + QLatin1Char('/') + kEventLog, 120000);
            if (!lock->Held())
                return lock->Why();
        }
        // What the supply feeds when the request comes (a run between its tests may have it off).
        onAtRequest = powered.startsWith(QLatin1String("powered supply on "));
        if (row.condition == EndCondition::SupplyRefuses) {
            program->Tell("refuse");
            const QString refusing = program->WaitFor(QStringLiteral("refusing"), 20000);
            if (refusing.isEmpty())
                return QStringLiteral("the supply did not refuse: ") + Said();
            onAtRequest = refusing.startsWith(QLatin1String("refusing supply on "));
        }
        if (row.request == EndRequest::Signal) {
            requestedAt = MonotonicMs();
            if (::kill(static_cast<pid_t>(program->process.processId()), SIGTERM) != 0)
                return QStringLiteral("no signal sent");
        } else {
            program->Tell("close");
            const QString sent = program->WaitFor(QStringLiteral("request "), 20000);
            if (sent.isEmpty())
                return QStringLiteral("the close was not sent: ") + Said();
            requestedAt = sent.mid(8).toLongLong();
        }
        const bool ended = program->Ended(endBoundMs);
        if (lock)
            lock->Release();
        if (!ended)
            return QStringLiteral("the program did not end: ") + Said();
        return QString();
    }

    // From the request to main's return (monotonic ms, as the program has them); -1 when unknown.
    qint64 TookMs() const
    {
        const QString exit = program ? program->WaitFor(QStringLiteral("exit "), 0) : QString();
        return exit.isEmpty() ? -1 : exit.mid(5).toLongLong() - requestedAt;
    }
    QString Said() const { return program ? program->said.join(QLatin1String(" / ")) : QString(); }
    // The end's phases as the program logged them ("end: <phase> at <ms> ms"), in their order.
    QStringList Phases() const
    {
        QStringList phases;
        if (program) {
            for (const QString& line : program->said) {
                if (line.startsWith(QLatin1String("endclock ")))
                    phases << line.mid(9);
            }
        }
        return phases;
    }

    const EndRow row;
    QTemporaryDir folder;
    QTemporaryDir temp;
    QTemporaryDir config;
    std::unique_ptr<Program> program;
    std::unique_ptr<HeldFileLock> lock;
    QString powered;
    bool onAtRequest = false;
    qint64 requestedAt = 0;
};

} // namespace testsupport
