// The exported C interface of the simulated stand.

#include "standsim/simstand.h"
#include "standsim/standsim_api.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The processor time the exchange exports take in the threads that call them, counted while
// switched on: reading a thread's clock is a system call (above a microsecond on a virtual machine),
// which the stand's users do not pay for. The counting's own cost is the stand's too: a call's two
// readings of the clock take about one reading's time outside the counted span, which is added.
std::atomic<bool> countingCpu{false};
// Exchanges may add from several threads at once, so the total is atomic and no addition is lost.
std::atomic<uint64_t> countedCpuNs{0};
// Measured anew whenever counting is switched on, then added once for each counted call.
std::atomic<uint64_t> clockReadingNs{0};

// This clock advances only while the calling thread runs, so time an exchange spends blocked is
// left out. Two readings can be subtracted only when the same thread took both.
uint64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// What one reading of the thread's clock takes, over a run of readings.
uint64_t ClockReadingNs()
{
    constexpr uint64_t kReadings = 256;
    const uint64_t begin = ThreadCpuNs();
    for (uint64_t i = 0; i < kReadings; ++i)
        ThreadCpuNs();
    // The span holds the 256 readings of the loop, plus the tail of the first reading and the head
    // of the last, which together make about one more. Hence the division by 257.
    return (ThreadCpuNs() - begin) / (kReadings + 1);
}

// Runs the exchange in the calling thread and hands its status back unchanged, counted or not.
template <class Exchange>
uint8_t Counted(Exchange exchange)
{
    // The switch is looked at once, before the exchange. A call already past this point when
    // counting is switched off therefore still adds its time.
    if (!countingCpu.load(std::memory_order_relaxed))
        return exchange();
    const uint64_t begin = ThreadCpuNs();
    const uint8_t result = exchange();
    const uint64_t end = ThreadCpuNs();
    // With a span of 5000 ns and a clock reading of 300 ns, the call adds 5300 ns.
    countedCpuNs.fetch_add(end - begin + clockReadingNs.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return result;
}

} // namespace

uint8_t ORV_Load()
{
    return SimStand::Instance().Load();
}

uint8_t ORV_UnLoad()
{
    return SimStand::Instance().UnLoad();
}

uint8_t ORV_Open(uint32_t* handle, const char* portName)
{
    return SimStand::Instance().Open(handle, portName);
}

uint8_t ORV_Close(uint32_t handle)
{
    return SimStand::Instance().Close(handle);
}

uint8_t ORV_Send(uint32_t handle, uint8_t* request, uint32_t length, uint8_t* answer, uint32_t* count)
{
    // The lambda captures by reference, which holds because Counted runs it before this call
    // returns.
    return Counted([&] { return SimStand::Instance().Send(handle, request, length, answer, count); });
}

uint8_t ORV_Write(uint8_t* data, uint32_t length, uint32_t handle)
{
    return Counted([&] { return SimStand::Instance().Write(data, length, handle); });
}

uint8_t ORV_Read(uint8_t* buffer, uint32_t* count, uint32_t handle)
{
    return Counted([&] { return SimStand::Instance().Read(buffer, count, handle); });
}

int StandSim_LoadScenario(const char* json)
{
    // A null text is passed on as an empty QByteArray, and the stand's bool becomes 1 or 0 for C
    // callers.
    return SimStand::Instance().LoadScenario(json == nullptr ? QByteArray() : QByteArray(json)) ? 1 : 0;
}

void StandSim_CountExchangeCpu(int on)
{
    // Total and reading cost are set before the switch goes on, so the first counted call already
    // uses the new values. Switching on again while counting also starts the total from zero.
    if (on != 0) {
        countedCpuNs = 0;
        clockReadingNs = ClockReadingNs();
    }
    // Switching off leaves the total as it is, so it can be read afterwards.
    countingCpu = on != 0;
}

uint64_t StandSim_ExchangeCpuNs()
{
    return countedCpuNs.load();
}

void StandSim_Reset()
{
    SimStand::Instance().Reset();
}

void StandSim_SetClock(uint64_t (*standNowMs)())
{
    SetSimStandClock(standNowMs);
}

void StandSim_SetExchangeHook(void (*hook)(void* context), void* context)
{
    SimStand::Instance().SetExchangeHook(hook, context);
}

void StandSim_InjectFault(int address, int command, int kind, int value, int count)
{
    SimStand::Instance().InjectFault(address, command, kind, value, count);
}

void StandSim_InjectFaultAfter(int address, int command, int kind, int value, int count, int skip)
{
    SimStand::Instance().InjectFault(address, command, kind, value, count, skip);
}

int StandSim_FaultHits()
{
    return SimStand::Instance().FaultHits();
}

void StandSim_ClearFaults()
{
    SimStand::Instance().ClearFaults();
}

void StandSim_FailExport(const char* exportName, uint8_t status)
{
    // A null name is ignored without any report to the caller.
    if (exportName != nullptr)
        SimStand::Instance().FailExport(exportName, status);
}

void StandSim_SetZeroHandle(char port, int on)
{
    SimStand::Instance().SetZeroHandle(port, on != 0);
}

int StandSim_TraceCount()
{
    return SimStand::Instance().TraceCount();
}

int StandSim_TraceFrame(int index, uint8_t* buffer, int capacity, char* channel)
{
    return SimStand::Instance().TraceFrame(index, buffer, capacity, channel);
}

void StandSim_ClearTrace()
{
    SimStand::Instance().ClearTrace();
}

namespace {

// Copies the caller's bytes, so the buffer may be reused after the call. Null data or a length of
// zero or less gives an empty vector, and the pointer arithmetic is never done with a negative
// length.
std::vector<uint8_t> VectorOf(const uint8_t* data, int length)
{
    return data != nullptr && length > 0 ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>();
}

QByteArray BytesOf(const uint8_t* data, int length)
{
    // The same rule as VectorOf for the calls that take a QByteArray, which here also makes its
    // own copy.
    return data != nullptr && length > 0 ? QByteArray(reinterpret_cast<const char*>(data), length) : QByteArray();
}

} // namespace

void StandSim_InjectAnswer(int address, int command, const uint8_t* data, int length, int count)
{
    SimStand::Instance().InjectAnswer(address, command, VectorOf(data, length), count);
}

int StandSim_ModuleState(int address, const char* name, uint8_t* buffer, int capacity)
{
    // A null name answers -1 without reaching the stand.
    return name == nullptr ? -1 : SimStand::Instance().ModuleState(address, name, buffer, capacity);
}

int StandSim_SetModuleState(int address, const char* name, const uint8_t* data, int length)
{
    return name != nullptr && SimStand::Instance().SetModuleState(address, name, VectorOf(data, length)) ? 1 : 0;
}

int StandSim_PushCanMessage(int address, int id, const uint8_t* data, int length)
{
    // Checked before the cast to 16 bits, which would otherwise turn 0x10123 into 0x0123 and push
    // a message under another id.
    if (id < 0 || id > 0xFFFF)
        return 0;
    return SimStand::Instance().PushCanMessage(address, static_cast<uint16_t>(id), VectorOf(data, length)) ? 1 : 0;
}

void StandSim_ScriptUartPeer(const uint8_t* request, int requestLength, const uint8_t* reply, int replyLength)
{
    SimStand::Instance().ScriptUartPeer(BytesOf(request, requestLength), BytesOf(reply, replyLength));
}

int StandSim_Rs485Poll(const uint8_t* request, int length, uint8_t* answer, int capacity)
{
    QByteArray reply;
    const int size = SimStand::Instance().Rs485Poll(BytesOf(request, length), &reply);
    // Copies no more than the caller's buffer holds but returns the full size, so a cut answer can
    // be recognised: a reply of 20 bytes with capacity 8 copies 8 and returns 20. With a size of
    // zero or less the buffer is left untouched.
    if (size > 0 && answer != nullptr && capacity > 0)
        std::memcpy(answer, reply.constData(), static_cast<size_t>(std::min(size, capacity)));
    return size;
}
