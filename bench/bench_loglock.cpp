// How long the exchange log's callers take while another program holds the logs' lock (a second copy
// of the program handing its lines over, or one stopped while it held it): the figures that the lock
// tests no longer bound (they show that each call returns while the other program still holds it).
//
// BM_LogOpeningWhileLocked: one opening of the logs (ORV_log_saver::OpenLogs), the lock held by the
// flock utility in a process of its own (tests/support/heldfilelock.h). One repetition is one opening.
// BM_LogPushWhileLocked: a running writer's producer queues 6000 lines of 1 kB (past what memory keeps
// for held lines, so that the writer's passes write some of them to a file of their own); one
// repetition is one producer's run, timed by its slowest push (longest_push_ms), beside the mean push.
// The aggregates over the repetitions (mean, median, stddev, max) give the worst of many tries. E.g.
//   build/bin/bench_loglock --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include "bench/repeatedtries.h"
#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/logfilelines.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// The other program's hold: far past what any call here takes; released at each repetition's end.
constexpr int kHoldMs = 120000;
constexpr int kMessages = 6000;

// A repetition's own logs folder, made current while it lives.
class Folder
{
public:
    Folder() { valid = dir.isValid() && QDir::setCurrent(dir.path()) && QDir().mkpath(QStringLiteral("logs")); }
    ~Folder() { QDir::setCurrent(QCoreApplication::applicationDirPath()); }
    bool valid = false;

private:
    QTemporaryDir dir;
};

// Waits (a hang bound of a minute) until the lines held for the lock are written.
bool HeldLinesWritten()
{
    QElapsedTimer since;
    since.start();
    while (ORV_log_saver::LinesHeld() > 0 && since.elapsed() < 60000)
        QThread::msleep(5);
    return ORV_log_saver::LinesHeld() == 0;
}

// Whether a try has its logs folder and another program's lock on the exchange log; when not, the try
// is skipped with why.
bool Ready(benchmark::State& state, const Folder& folder, const testsupport::HeldFileLock& held)
{
    if (folder.valid && held.Held())
        return true;
    state.SkipWithError(folder.valid ? qPrintable(held.Why()) : "no logs folder");
    return false;
}

void BM_LogOpeningWhileLocked(benchmark::State& state)
{
    for (auto _ : state) {
        const Folder folder;
        testsupport::HeldFileLock held(testsupport::kEventLog, kHoldMs);
        if (!Ready(state, folder, held))
            return;
        ORV_log_saver saver;
        QElapsedTimer opening;
        opening.start();
        const bool opened = saver.OpenLogs();
        const double tookMs = double(opening.nsecsElapsed()) / 1e6;
        const bool stillHeld = held.StillHeld();
        held.Release();
        saver.start();
        saver.LogStop();
        if (!opened || !stillHeld) {
            state.SkipWithError(opened ? "the opening waited for the lock" : "the logs did not open");
            return;
        }
        state.SetIterationTime(tookMs / 1e3);
        state.counters["opening_ms"] = tookMs;
    }
}

void BM_LogPushWhileLocked(benchmark::State& state)
{
    const QString filler(1000, QLatin1Char('x'));
    for (auto _ : state) {
        const Folder folder;
        testsupport::HeldFileLock held(testsupport::kEventLog, kHoldMs);
        if (!Ready(state, folder, held))
            return;
        ORV_log_saver saver;
        if (!saver.OpenLogs()) {
            state.SkipWithError("the logs did not open");
            return;
        }
        saver.start();
        double longestMs = 0;
        QElapsedTimer all;
        all.start();
        QElapsedTimer push;
        for (int i = 0; i < kMessages; ++i) {
            push.start();
            saver.append_message(QString::number(i) + QLatin1Char(' ') + filler);
            longestMs = std::max(longestMs, double(push.nsecsElapsed()) / 1e6);
        }
        const double allMs = double(all.nsecsElapsed()) / 1e6;
        const bool stillHeld = held.StillHeld();
        held.Release();
        const bool written = HeldLinesWritten();
        saver.LogStop();
        if (!stillHeld || !written) {
            state.SkipWithError(stillHeld ? "the held lines were not written once let go" : "a push waited for the lock");
            return;
        }
        state.SetIterationTime(longestMs / 1e3);
        state.counters["longest_push_ms"] = longestMs;
        state.counters["mean_push_ms"] = allMs / kMessages;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The log keeps the codec of its first opening for the whole process.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // The writer's pass is timed as on the bench, whatever the environment asks the tests for.
    StandClock::SetScale(1.0);
    const int repetitions = benchtries::Repetitions(argc, argv, 10);
    benchtries::RegisterTries("BM_LogOpeningWhileLocked", repetitions, BM_LogOpeningWhileLocked);
    benchtries::RegisterTries("BM_LogPushWhileLocked", repetitions, BM_LogPushWhileLocked);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
