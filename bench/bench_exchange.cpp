// Exchanges per second through the stand library wrapper and the simulated stand (no line delay).
// The program's own share of an exchange is the difference between the full path and the bare
// library call, both measured here.
#include "stand/modules/gateway.h"
#include "stand/modules/module.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_library.h"
#include "stand/orvmessage.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

void OpenStandOnce()
{
    static const bool opened = testsupport::OpenStand();
    if (!opened)
        std::abort();
    StandSim_ClearTrace();
}

// The whole path: module command class, message, wrapper, library, simulated module.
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

// An object read of the unit's dictionary through the gateway class (device name, 0x1008/0), as the
// unit identification and the values polls of many unit types do it.
void BM_ObjectRead(benchmark::State& state)
{
    OpenStandOnce();
    {
        // Supply the units so that they answer; the supply's own pauses are not what is measured.
        const double scale = StandClock::Scale();
        StandClock::SetScale(0);
        T_M2_PowerSupply powerSupply;
        powerSupply.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 0, 2400, 0, 0, 0, 0);
        powerSupply.SwitchChannels(1, 1);
        StandClock::SetScale(scale);
    }
    T_M2_GatewayCAN gateway;
    gateway.EnableClientSdo(10);
    for (auto _ : state) {
        gateway.ReadObject(0x1008, 0);
        benchmark::DoNotOptimize(gateway.ObjectDataLength());
    }
    StandSim_ClearTrace();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectRead);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
