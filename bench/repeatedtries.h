#pragma once
// What the benchmarks of a figure the tests no longer bound share: a run per try, on an X display of
// their own at the tests' time scale, reported with the worst try beside the mean and the median.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace benchtries {

// The tests' time scale and an X display of their own, unless the environment says otherwise.
inline void DefaultEnvironment()
{
    if (qEnvironmentVariableIsEmpty("ORV_TIME_SCALE"))
        qputenv("ORV_TIME_SCALE", "0.01");
    if (qEnvironmentVariableIsEmpty("ORV_X_DISPLAY"))
        qputenv("ORV_X_DISPLAY", "1");
}

// How many tries of each: fallback, unless the command line names it (--benchmark_repetitions=N).
inline int Repetitions(int argc, char** argv, int fallback)
{
    const QByteArray option("--benchmark_repetitions=");
    int repetitions = fallback;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(option))
            repetitions = argument.mid(option.size()).toInt();
    }
    return repetitions;
}

// A benchmark whose every try is one iteration timed by the benchmark itself (SetIterationTime).
template <class Function, class... Arguments>
void RegisterTries(const std::string& label, int repetitions, Function function, Arguments&&... arguments)
{
    benchmark::RegisterBenchmark(label.c_str(), function, std::forward<Arguments>(arguments)...)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace benchtries
