// Exchange log throughput: events per second from their creation in the exchanging thread to their
// lines in the closed files, and the share of that which the exchanging thread pays itself.
#include "stand/log/orv_log_saver.h"
#include "stand/standclock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdlib>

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
    for (auto _ : state) {
        ORV_log_saver saver;
        if (!saver.OpenLogs()) {
            state.SkipWithError("cannot open the log files");
            break;
        }
        saver.start();
        for (int64_t i = 0; i < count; ++i)
            Exchange(saver, frames, i);
        saver.LogStop();
    }
    if (russian)
        QCoreApplication::removeTranslator(&Russian());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LogEventsToFile)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What one logged exchange costs the thread that exchanges: choosing and building the decoders, copying
// the payloads and queueing the event. The writer runs meanwhile and empties the queue.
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
