// Exchange log throughput: events per second from their creation in the exchanging thread to their
// lines in the closed files, with the lines counted in the files (none may be missing), the CPU time
// of the exchanging thread and of the writer thread per event, and how far the process's memory grows
// while the events are on their way.
#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

// Boot-loader frames, so that each record goes through a vocabulary and the shared text forms; every
// fourth exchange fails in the library and reaches all three files.
struct Frames
{
    uint8_t request[255] = {3, 1, 0, 5, 'A', 0x12, 0x05, 0x34, 0x56};
    uint8_t answer[255] = {0, 1, 0, 2, 'A', 0x0D};
};

void Exchange(ORV_log_saver& saver, const Frames& frames, int64_t i)
{
    if (i % 4 == 3)
        saver.append_data_error_response(frames.request, 6);
    else
        saver.append_data(frames.request, frames.answer, 6);
}

// Lines the files must hold after count exchanges in fresh files: per file a header, the start line,
// the end line and an empty line; three event log lines per exchange, and for each failed one three
// error log lines and one connection error log line.
int64_t ExpectedLines(int64_t count)
{
    const int64_t failed = count / 4;
    return 3 * 4 + count * 3 + failed * 4;
}

const char* const kFiles[] = {"logs/eventlog.txt", "logs/erroreventlog.txt", "logs/connerrlog.txt"};

QByteArray ReadAll(const char* name)
{
    QFile file(QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int64_t CountLines()
{
    int64_t lines = 0;
    for (const char* name : kFiles) {
        QFile file(QString::fromLatin1(name));
        if (file.open(QIODevice::ReadOnly))
            lines += file.readAll().count("\r\n");
    }
    return lines;
}

void RemoveLogs()
{
    for (const char* name : kFiles)
        QFile::remove(QLatin1String(name));
}

double CpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The process's resident memory now, in kilobytes.
double ResidentKb()
{
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

QTranslator& Russian()
{
    static QTranslator translator;
    static const bool loaded = translator.load(QStringLiteral(":/translations/orv_logsaver_ru"));
    if (!loaded)
        std::abort();
    return translator;
}

// range(0) events per writer run: open, start, the events, stop (which drains the queue, writes the end
// lines and closes the files). range(1) = 1 writes the Russian texts.
void BM_LogEventsToFile(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const bool russian = state.range(1) != 0;
    if (russian)
        QCoreApplication::installTranslator(&Russian());
    const Frames frames;
    double producerCpu = 0;
    double processCpu = 0;
    double peakGrowthKb = 0;
    int64_t missing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RemoveLogs();
        const double startKb = ResidentKb();
        state.ResumeTiming();

        const double processBegin = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double producerBegin = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        ORV_log_saver saver;
        if (!saver.OpenLogs()) {
            state.SkipWithError("cannot open the log files");
            break;
        }
        saver.start();
        for (int64_t i = 0; i < count; ++i) {
            Exchange(saver, frames, i);
            if (i % 4096 == 0)
                peakGrowthKb = std::max(peakGrowthKb, ResidentKb() - startKb);
        }
        producerCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - producerBegin;
        saver.LogStop();
        processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBegin;

        state.PauseTiming();
        missing += ExpectedLines(count) - CountLines();
        state.ResumeTiming();
    }
    if (russian)
        QCoreApplication::removeTranslator(&Russian());
    const double events = static_cast<double>(state.iterations() * count);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["lines_written"] = static_cast<double>(ExpectedLines(count) * state.iterations() - missing);
    state.counters["lines_missing"] = static_cast<double>(missing);
    state.counters["producer_us_per_event"] = producerCpu / events * 1e6;
    // Everything the process did besides the producing thread: the writer thread, nearly all of it.
    state.counters["writer_us_per_event"] = (processCpu - producerCpu) / events * 1e6;
    state.counters["peak_growth_kb"] = peakGrowthKb;
}
BENCHMARK(BM_LogEventsToFile)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What one logged exchange costs the thread that exchanges: copying what the log needs and queueing it.
// The writer runs meanwhile and empties the queue.
void BM_LogEventCreation(benchmark::State& state)
{
    const Frames frames;
    ORV_log_saver saver;
    if (!saver.OpenLogs()) {
        state.SkipWithError("cannot open the log files");
        return;
    }
    saver.start();
    int64_t i = 0;
    for (auto _ : state)
        Exchange(saver, frames, i++);
    saver.LogStop();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEventCreation);

// How soon a line handed to the writer is in the event log on disk, against the writer's keeping of a
// line (kFlushAfterMs, 500 ms) and the program-ends test's kill: a line handed now and then, as a
// connection's exchanges come, read back from the file as it grows. One repetition is one writer's run
// of range(0) lines; to_disk_worst_ms and to_disk_median_ms are its slowest and median line; the
// aggregates over the repetitions (mean, median, stddev, max) give the worst and the median of many.
void BM_LogLineToDisk(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        RemoveLogs();
        ORV_log_saver saver;
        if (!saver.OpenLogs()) {
            state.SkipWithError("cannot open the log files");
            return;
        }
        saver.start();
        std::vector<double> took;
        for (int i = 0; i < lines; ++i) {
            const QByteArray mark = QByteArray("line ") + QByteArray::number(i) + " to the disk";
            QElapsedTimer since;
            since.start();
            saver.append_message(QString::fromLatin1(mark));
            // A hang's bound: a hundred times the writer's keeping of a line.
            while (!ReadAll(kFiles[0]).contains(mark) && since.elapsed() < 100 * qint64(ORV_log_saver::kFlushAfterMs))
                QThread::msleep(1);
            took.push_back(static_cast<double>(since.nsecsElapsed()) / 1e6);
        }
        saver.LogStop();
        std::sort(took.begin(), took.end());
        state.counters["to_disk_worst_ms"] = took.back();
        state.counters["to_disk_median_ms"] = took[took.size() / 2];
    }
}
BENCHMARK(BM_LogLineToDisk)
    ->Arg(20)
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The writer's pass is timed as on the bench, whatever the environment asks the tests for.
    StandClock::SetScale(1.0);
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    return 0;
}
