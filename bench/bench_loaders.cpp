// What programming a firmware file costs each loader's own code, against the time the job spends
// waiting and on the serial line.
//
// Each run programs a 252 KB S-record file (every address the loader places, 32 data bytes per line)
// into the simulated stand's unit with the loader's worker thread, its signals delivered to an object
// in the main thread as a loader window takes them (the window's drawing is not counted). All waits
// and the line's byte times are left out of the run (ORV_TIME_SCALE 0) and counted instead: the waits
// as the stand clock's requested time, the line time as the bytes of every request and answer at the
// scenario's 115200 baud. The CPU time of every thread of the process during the job, less the
// simulated stand's own share (measured by sending the job's request frames once more, alone, to the
// library export on the same scenario), is the program's own time, shown as a share of waits + wire.
#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "loaders/loglinerelay.h"
#include "stand/orv_library.h"
#include "stand/standclock.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <ctime>
#include <vector>

namespace {

constexpr double kBaud = 115200.0;
// A start bit, eight data bits and a stop bit per byte.
constexpr double kBitsPerByte = 10.0;

const char kScenario[] = R"({"modules": {}, "lineSpeed": 115200, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X"},
    "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

double CpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every address from first to last (inclusive) in lines of 32 data bytes, leaving out the top of the
// map that no loader writes (the boot loader's area and the vectors).
void AppendRange(QStringList* lines, uint32_t first, uint32_t last)
{
    for (uint32_t address = first; address < last; address += 32) {
        if (address >= 0x7FF000)
            break;
        QByteArray data(32, 0);
        for (int i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((address + static_cast<uint32_t>(i) * 7) % 0xFF);
        lines->append(testsupport::S2(address, data));
    }
}

struct Setup {
    QStringList block;
    int job;
};

bool PrepareStand(bool bdm)
{
    if (StandSim_LoadScenario(kScenario) != 1)
        return false;
    if (bdm)
        testsupport::BdmSupplyOn();
    StandSim_ClearTrace();
    return true;
}

struct Frame {
    char channel;
    std::vector<uint8_t> bytes;
};

std::vector<Frame> TracedFrames()
{
    std::vector<Frame> frames;
    const int count = StandSim_TraceCount();
    for (int i = 0; i < count; ++i) {
        Frame frame{0, std::vector<uint8_t>(512)};
        const int length = StandSim_TraceFrame(i, frame.bytes.data(), static_cast<int>(frame.bytes.size()), &frame.channel);
        frame.bytes.resize(static_cast<size_t>(std::max(length, 0)));
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The simulated stand alone on the same frames: its CPU seconds, and the bytes both ways on the line.
void Replay(const std::vector<Frame>& frames, bool bdm, double* seconds, int64_t* lineBytes)
{
    PrepareStand(bdm);
    uint32_t handleA = 0;
    uint32_t handleB = 0;
    ORV_Open(&handleA, "Dual RS232 A");
    ORV_Open(&handleB, "Dual RS232 B");
    uint8_t answer[512];
    *lineBytes = 0;
    const double begin = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (const Frame& frame : frames) {
        std::vector<uint8_t> request = frame.bytes;
        uint32_t count = sizeof answer;
        ORV_Send(frame.channel == 'A' ? handleA : handleB, request.data(), static_cast<uint32_t>(request.size()), answer, &count);
        *lineBytes += static_cast<int64_t>(request.size()) + count;
    }
    *seconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - begin;
}

template <class Worker>
void ProgramFile(benchmark::State& state, const Setup& setup, int success)
{
    static const bool opened = testsupport::OpenStand();
    if (!opened) {
        state.SkipWithError("the simulated stand does not open");
        return;
    }
    constexpr bool bdm = std::is_same<Worker, BdmThread>::value;
    double program = 0;
    double simulator = 0;
    double waits = 0;
    double wire = 0;
    int64_t lines = 0;
    int64_t exchanges = 0;
    for (auto _ : state) {
        PrepareStand(bdm);
        QObject window;
        int result = -1;
        int64_t received = 0;
        // Into the main thread, as the loader windows take them: the log lines through the relay.
        LogLineRelay relay([&received](const QString& text, const QColor&) { received += text.size() > 0; });
        Worker worker(&setup.block, setup.job, nullptr);
        relay.Attach(&worker);
        QObject::connect(&worker, &Worker::logTrans, &window, [&received](QString, int) { ++received; });
        QObject::connect(&worker, &Worker::sendPercent, &window, [&received](int) { ++received; });
        QObject::connect(&worker, &Worker::resultProg, &window, [&result](int code) { result = code; });
        QEventLoop loop;
        QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
        const uint64_t waitedBefore = StandClock::RequestedMs();
        const double begin = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        worker.start();
        loop.exec();
        worker.wait();
        QCoreApplication::processEvents();
        relay.Deliver();
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - begin;
        const double waited = static_cast<double>(StandClock::RequestedMs() - waitedBefore) * 1e-3;
        if (result != success) {
            state.SkipWithError("the job did not program the file");
            return;
        }
        const std::vector<Frame> frames = TracedFrames();
        double simulatorSeconds = 0;
        int64_t bytes = 0;
        Replay(frames, bdm, &simulatorSeconds, &bytes);
        program += cpu - simulatorSeconds;
        simulator += simulatorSeconds;
        waits += waited;
        wire += static_cast<double>(bytes) * kBitsPerByte / kBaud;
        lines += received;
        exchanges += static_cast<int64_t>(frames.size());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program / runs * 1e3;
    state.counters["sim_ms"] = simulator / runs * 1e3;
    state.counters["waits_s"] = waits / runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["frames"] = static_cast<double>(exchanges) / runs;
    state.counters["signals"] = static_cast<double>(lines) / runs;
    state.counters["program_us_per_frame"] = program / static_cast<double>(exchanges) * 1e6;
    state.counters["program_of_waits_wire_%"] = 100.0 * program / (waits + wire);
}

QString WriteFile(const QString& name, uint32_t first, uint32_t last, uint32_t first2 = 0, uint32_t last2 = 0)
{
    QStringList lines{testsupport::SRecord('0', 0, "bench", 2)};
    AppendRange(&lines, first, last);
    if (last2 > first2)
        AppendRange(&lines, first2, last2);
    lines << testsupport::S9();
    const QString path = QDir::current().filePath(name);
    return testsupport::WriteLines(path, lines) ? path : QString();
}

// The CAN loader's 252 KB: 0x780000-0x78FFFF and 0x7D0000-0x7FEFFF.
void BM_CanLoaderProgramsFile(benchmark::State& state)
{
    static const QString file = WriteFile("can.glo", 0x780000, 0x790000, 0x7D0000, 0x800000);
    ProgramFile<CanThread>(state, {{"4711", "A", "1", "21", file, "0"}, CanThread::JobProgram}, 1);
}
BENCHMARK(BM_CanLoaderProgramsFile)->Iterations(3)->Unit(benchmark::kMillisecond);

// The BDM loader's 252 KB: 0x7C0000-0x7FEFFF.
void BM_BdmLoaderProgramsFile(benchmark::State& state)
{
    static const QString file = WriteFile("bdm.glo", 0x7C0000, 0x800000);
    ProgramFile<BdmThread>(state, {{"123456", "B", "2", "33", file, "1", ""}, BdmThread::JobProgram}, 3);
}
BENCHMARK(BM_BdmLoaderProgramsFile)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No wait and no line time passes: both are counted instead (the simulated stand reads the
    // variable itself).
    qputenv("ORV_TIME_SCALE", "0");
    QCoreApplication app(argc, argv);
    StandClock::SetScale(0);
    // The BDM loader reads the boot loader image from the working folder; the files go there too.
    testsupport::BootImageFolder folder;
    if (!folder.Enter())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ORV_Library::Instance().CloseLibrary();
    return 0;
}
