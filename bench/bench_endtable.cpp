// How soon the program is gone after a request to end, at the stand's real speed, to be held against
// the 5 s after which a logout or a shutdown kills it.
//
// BM_ProgramEnd/<row>: a row of the program's end table (tests/support/endtable.h: SIGTERM or the main
// window's close through the window manager, while it works or while a window waits for the
// technician, the log locked by another program or the supply refusing): the program-end fixture
// (orv_test_programend, beside this program in the build's bin folder) brought to the row's work at the
// tests' pace, then from the request on at the bench's (its own waits take their real time). One
// repetition is one end; end_ms is its time from the request to main's return, as the program has
// them. The aggregates over the repetitions (mean, median, stddev, max) give the median and the worst
// of many tries (20 by default).
//
// Runs on an X display of its own (Xvfb, tests/support/xdisplay.h), as the table's test does; each row
// takes several seconds a try: choose rows with --benchmark_filter, e.g.
//   build/bin/bench_endtable --benchmark_filter='SIGTERM, an automatic run/' --benchmark_repetitions=3
#include "bench/repeatedtries.h"
#include "tests/support/endtable.h"
#include "tests/support/xdisplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A hang's bound on one end.
constexpr int kEndHangMs = 60000;

void ProgramEnd(benchmark::State& state, testsupport::EndRow row)
{
    // The slowest try's phases, from the program's debug output: where its time went.
    qint64 slowest = -1;
    QStringList slowestPhases;
    for (auto _ : state) {
        testsupport::EndRowRun run(row);
        const QString failed = run.Run(kEndHangMs);
        const qint64 took = run.TookMs();
        if (!failed.isEmpty() || took < 0) {
            const std::string why = (failed.isEmpty() ? QStringLiteral("no exit line") : failed).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
        if (took > slowest) {
            slowest = took;
            slowestPhases = run.Phases();
        }
        state.SetIterationTime(double(took) / 1e3);
        state.counters["end_ms"] = double(took);
        state.counters["within_system_bound"] = took <= testsupport::kSystemGivesMs ? 1 : 0;
    }
    if (slowest >= 0)
        std::fprintf(stderr, "%s: the slowest end, %lld ms:\n  %s\n", qPrintable(row.name), static_cast<long long>(slowest),
                     qPrintable(slowestPhases.join(QLatin1String("\n  "))));
}

} // namespace

int main(int argc, char** argv)
{
    // The fixture's way to the work keeps the tests' pace; it switches to the bench's at the request.
    benchtries::DefaultEnvironment();
    qputenv("ORV_END_AT_BENCH_PACE", "1");
    testsupport::XDisplayRun display;
    if (!display.Error().isEmpty()) {
        std::fprintf(stderr, "bench_endtable: %s\n", qPrintable(display.Error()));
        return 1;
    }
    QApplication app(argc, argv);
    const int repetitions = benchtries::Repetitions(argc, argv, 20);
    std::vector<testsupport::EndRow> rows = testsupport::EndRows();
    // Ends seen slow on a desktop, with the program's own figure: the main window's close (its Exit)
    // after a BLUSK1 run whose window was closed; the close during the self test's CAN check at its wait
    // for the bus, two thirds into the check; and the end with BLUSK1 connected at 48 V (4.2-4.97 s).
    const struct
    {
        const char* name;
        const char* work;
        const char* serial;
    } seenSlow[] = {{"after a BLUSK1 run, its window closed", "afterrun", "1016"},
                    {"the self test's CAN check at its wait for the bus", "selftestcan", "1001"},
                    {"BLUSK1 connected at 48 V", "powered", "1016"}};
    for (const auto& work : seenSlow) {
        for (const testsupport::EndRequest request : {testsupport::EndRequest::Signal, testsupport::EndRequest::Close}) {
            testsupport::EndRow row;
            row.name = QLatin1String(request == testsupport::EndRequest::Signal ? "SIGTERM, " : "close, ") + QLatin1String(work.name);
            row.work = QLatin1String(work.work);
            row.serial = QLatin1String(work.serial);
            row.request = request;
            rows.push_back(row);
        }
    }
    for (const testsupport::EndRow& row : rows)
        benchtries::RegisterTries("BM_ProgramEnd/" + row.name.toStdString(), repetitions, ProgramEnd, row);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
