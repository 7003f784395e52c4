// What a stand exchange costs the program, against the time the frames take on the serial line.
//
// BM_LoggedExchange runs the whole program-side path of one exchange as the stand operations make it:
// the module command class builds the frame, the wrapper sends it through the library, the answer is
// checked, the exchange log takes the frames, and its writer thread decodes them and writes the lines
// (the run ends with the writer's stop, so every line is in the file). It counts the CPU time of every
// thread of the process, then takes off the simulated stand's own share, measured in the same run by
// sending the same request frame to the bare library export. The result is shown as a share of the
// wire time of that request and its answer at 115200 baud, since absolute times vary between machines.
#include "stand/log/orv_log_saver.h"
#include "stand/modules/gateway.h"
#include "stand/modules/module.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_library.h"
#include "stand/orvmessage.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr double kBaud = 115200.0;
// A start bit, eight data bits and a stop bit per byte.
constexpr double kBitsPerByte = 10.0;

double CpuSeconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void OpenStandOnce()
{
    static const bool opened = testsupport::OpenStand();
    if (!opened)
        std::abort();
    StandSim_ClearTrace();
}

// Powers the bench's units so that they answer; the supply's own pauses are not what is measured.
void PowerUnits()
{
    const double scale = StandClock::Scale();
    StandClock::SetScale(0);
    T_M2_PowerSupply powerSupply;
    powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 2400, 0, 0, 0, 0);
    powerSupply.SwitchChannels(1, 1);
    StandClock::SetScale(scale);
}

// The simulated stand alone: CPU seconds per ORV_Send of this request frame.
double SimulatorSecondsPerExchange(const std::vector<uint8_t>& request, char channel)
{
    uint32_t handle = 0;
    ORV_Open(&handle, channel == 'A' ? "Dual RS232 A" : "Dual RS232 B");
    std::vector<uint8_t> frame = request;
    uint8_t answer[255];
    constexpr int kRounds = 20000;
    const double begin = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < kRounds; ++i) {
        uint32_t count = sizeof answer;
        benchmark::DoNotOptimize(ORV_Send(handle, frame.data(), static_cast<uint32_t>(frame.size()), answer, &count));
    }
    const double seconds = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - begin) / kRounds;
    StandSim_ClearTrace();
    return seconds;
}

int CountLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(file.readAll().count("\r\n"));
}

struct Command
{
    T_ORV_Module* module;
    std::function<void()> send;
};

void LoggedExchange(benchmark::State& state, const Command& command)
{
    OpenStandOnce();
    PowerUnits();
    // The supply's command pause is the stand's time, not the program's.
    const double scale = StandClock::Scale();
    StandClock::SetScale(0);

    // One exchange first, for the frame sizes and the request to give the bare export.
    command.send();
    char channel = 0;
    std::vector<uint8_t> request(255);
    const int traced = StandSim_TraceCount();
    const int requestBytes = StandSim_TraceFrame(traced - 1, request.data(), 255, &channel);
    request.resize(static_cast<size_t>(requestBytes));
    const int answerBytes = command.module->GetAnswerLength() + 4;
    const double wireSeconds = (requestBytes + answerBytes) * kBitsPerByte / kBaud;
    const double simulatorSeconds = SimulatorSecondsPerExchange(request, channel);

    QFile::remove(QStringLiteral("logs/eventlog.txt"));
    double cpuSeconds = 0;
    int64_t exchanges = 0;
    int lines = 0;
    {
        ORV_log_saver saver;
        if (!saver.OpenLogs()) {
            state.SkipWithError("cannot open the log files");
            StandClock::SetScale(scale);
            return;
        }
        QObject::connect(command.module, &T_ORV_Module::orv_all_data, &saver, &ORV_log_saver::append_data,
                         Qt::DirectConnection);
        QObject::connect(command.module, &T_ORV_Module::orv_errorresponse_data, &saver,
                         &ORV_log_saver::append_data_error_response, Qt::DirectConnection);
        saver.start();
        const double begin = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        for (auto _ : state) {
            command.send();
            ++exchanges;
        }
        // The writer's work belongs to the exchanges: its stop writes every line still queued.
        saver.LogStop();
        cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - begin;
        QObject::disconnect(command.module, nullptr, &saver, nullptr);
    }
    StandSim_ClearTrace();
    StandClock::SetScale(scale);
    lines = CountLines(QStringLiteral("logs/eventlog.txt"));

    const double perExchange = cpuSeconds / static_cast<double>(exchanges);
    const double programSeconds = perExchange - simulatorSeconds;
    state.counters["wire_us"] = wireSeconds * 1e6;
    state.counters["cpu_us"] = perExchange * 1e6;
    state.counters["sim_us"] = simulatorSeconds * 1e6;
    state.counters["program_us"] = programSeconds * 1e6;
    state.counters["program_of_wire_%"] = 100.0 * programSeconds / wireSeconds;
    // Three lines per exchange, plus the start and end lines.
    state.counters["lines_per_exchange"] = static_cast<double>(lines - 4) / static_cast<double>(exchanges);
    state.SetItemsProcessed(exchanges);
}

// Supply readings of three channels, the most frequent poll of the manual windows: a 9-byte request,
// a 12-byte answer.
void BM_LoggedExchange_SupplyReadings(benchmark::State& state)
{
    T_M2_PowerSupply supply;
    LoggedExchange(state, {&supply, [&supply] { supply.ReadChannelValues(T_M2_PowerSupply::Voltage, 3, 0, 1, 2); }});
}
BENCHMARK(BM_LoggedExchange_SupplyReadings)->MinTime(1.0);

// An object read of the unit's dictionary through the gateway (device name, 0x1008/0), as the unit
// identification and the values polls of many unit types make it.
void BM_LoggedExchange_ObjectRead(benchmark::State& state)
{
    T_M2_GatewayCAN gateway;
    {
        const double scale = StandClock::Scale();
        StandClock::SetScale(0);
        OpenStandOnce();
        PowerUnits();
        gateway.EnableClientSdo(10);
        StandClock::SetScale(scale);
    }
    LoggedExchange(state, {&gateway, [&gateway] { gateway.ReadObject(0x1008, 0); }});
}
BENCHMARK(BM_LoggedExchange_ObjectRead)->MinTime(1.0);

// The module command class, message and wrapper without a log attached.
void BM_ModuleExchange(benchmark::State& state)
{
    OpenStandOnce();
    T_ORV_Module m4('B', 6);
    for (auto _ : state) {
        m4.RequestFirmwareVersion();
        benchmark::DoNotOptimize(m4.GetAnswer()[1]);
    }
    StandSim_ClearTrace();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModuleExchange);

// The message and wrapper without the module's answer check.
void BM_MessageExchange(benchmark::State& state)
{
    OpenStandOnce();
    NetworkMessage message(255, 255);
    const char channel = 'B';
    const uint8_t address = 6;
    message.SetChannel(&channel);
    message.SetAddress(&address);
    const uint8_t payload[] = {'V'};
    const uint16_t length = 1;
    for (auto _ : state) {
        message.SetPayload(payload, &length);
        message.Send();
        benchmark::DoNotOptimize(message.GetAnswer()[5]);
    }
    StandSim_ClearTrace();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageExchange);

// The simulated stand alone: the bare library export, as the wrapper calls it.
void BM_LibraryExportOnly(benchmark::State& state)
{
    OpenStandOnce();
    uint32_t handleA = 0;
    uint32_t handleB = 0;
    ORV_Open(&handleA, "Dual RS232 A");
    ORV_Open(&handleB, "Dual RS232 B");
    uint8_t request[] = {6, 2, 0, 1, 'V'};
    uint8_t answer[255];
    for (auto _ : state) {
        uint32_t count = sizeof answer;
        benchmark::DoNotOptimize(ORV_Send(handleB, request, sizeof request, answer, &count));
    }
    StandSim_ClearTrace();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibraryExportOnly);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The log files go to a folder of their own.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    return 0;
}
