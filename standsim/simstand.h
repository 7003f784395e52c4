#pragma once
// The simulated stand: one module per address behind two networks, the units on the bench,
// injected faults and the trace of received requests.

#include "standsim/selftestbench.h"
#include "standsim/simmodule.h"
#include "standsim/units/simunit.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimPowerSupply;

// The speed factor of every wait, from ORV_TIME_SCALE as the program reads it (default 1).
double SimTimeScale();
// Milliseconds of stand time, the time a unit's own clock counts: the clock handed over by
// SetSimStandClock, else real time since the library was first used divided by the speed factor. Whole
// milliseconds, so that the span between two of them is exact: two times taken in seconds and
// subtracted are not (35.306 - 25.306 is a little less than 10, and a clock's floor of it lost a second).
uint64_t SimStandMs();
// The stand seconds from fromMs (a SimStandMs) to now, exact to the millisecond; 0 before fromMs.
double SimStandSecondsSince(uint64_t fromMs);
// The clock SimStandMs reads (stand milliseconds); null for the library's own.
void SetSimStandClock(uint64_t (*standNowMs)());

class SimStand
{
public:
    static SimStand& Instance();

    // Library side.
    uint8_t Load();
    uint8_t UnLoad();
    uint8_t Open(uint32_t* handle, const char* portName);
    uint8_t Close(uint32_t handle);
    uint8_t Send(uint32_t handle, const uint8_t* request, uint32_t length, uint8_t* answer, uint32_t* count);
    uint8_t Write(const uint8_t* data, uint32_t length, uint32_t handle);
    uint8_t Read(uint8_t* buffer, uint32_t* count, uint32_t handle);

    // Test side.
    bool LoadScenario(const QByteArray& json);
    void SetExchangeHook(void (*hook)(void* context), void* context);
    void Reset();
    void InjectFault(int address, int command, int kind, int value, int count, int skip = 0);
    int FaultHits();
    void ClearFaults();
    void FailExport(const std::string& exportName, uint8_t status);
    void SetZeroHandle(char port, bool on);
    // The next count answers of address to command carry data in place of the module's answer.
    void InjectAnswer(int address, int command, const std::vector<uint8_t>& data, int count);
    // Named module state (SimModule::State); -1 for an unknown address or name.
    int ModuleState(int address, const std::string& name, uint8_t* buffer, int capacity);
    bool SetModuleState(int address, const std::string& name, const std::vector<uint8_t>& value);
    // A message a unit sent, put into the receive queue of the gateway (address 1) or M1's CAN2 (4).
    bool PushCanMessage(int address, uint16_t id, const std::vector<uint8_t>& data);
    void ScriptUartPeer(const QByteArray& request, const QByteArray& reply);
    // The unit polls M1's emulated RS-485 slave; the answer's length, -1 when the slave stays quiet.
    int Rs485Poll(const QByteArray& request, QByteArray* answer);
    int TraceCount();
    int TraceFrame(int index, uint8_t* buffer, int capacity, char* channel);
    void ClearTrace();

    // For modules and units (called while the stand is locked).
    SimModule* Module(uint8_t address) const;
    SimPowerSupply& PowerSupply() const;
    const std::vector<std::unique_ptr<SimUnit>>& Units() const { return units; }
    SimUnit* FindUnitBySerial(uint32_t serial) const;
    SimUnit* FindUnitByNode(uint8_t nodeId) const;
    // The unit the stand is working with: the one last found by a search, else the first.
    SimUnit* ActiveUnit() const;
    void SetActiveUnit(SimUnit* unit) { activeUnit = unit; }
    // The voltage the stand applies to the unit under test, in volts.
    double SupplyVoltage() const;
    const QJsonObject& Scenario() const { return scenario; }
    // What the stand's self test finds plugged in.
    SimSelfTestBench& SelfTestBench() { return selfTestBench; }

    static constexpr uint32_t kHandleA = 0x0A;
    static constexpr uint32_t kHandleB = 0x0B;

private:
    SimStand();

    struct Fault {
        int address;
        int command;
        int kind;
        int value;
        int remaining;
        std::vector<uint8_t> data; // the scripted answer of an injected answer
        int skip = 0;              // matching exchanges still to let pass
    };
    // What an exchange's fault does beyond its answer frame and status.
    struct Effects {
        int delayMs = 0;           // the answer comes this late
        int splitRead = 0;         // a read delivers at most this many bytes (0: all)
        bool statusOnRead = false; // the module acted; the status belongs to the read
        bool statusOnWrite = false; // the request never got out; the status belongs to the write
    };
    struct TraceEntry {
        char channel;
        std::vector<uint8_t> frame;
    };

    std::map<uint8_t, std::unique_ptr<SimModule>> MakeModules();
    // Builds the stand's parts from a scenario: the line speed (speed), the self test bench, each module's
    // state and identity, and the units on the bench.
    void Build(const QJsonObject& description, SimSelfTestBench& bench,
               std::map<uint8_t, std::unique_ptr<SimModule>>& builtModules,
               std::vector<std::unique_ptr<SimUnit>>& builtUnits, int* speed);
    // What is wrong with the numbers of a scenario (see ScenarioNumberCheck); empty when they all fit.
    QString NumberProblem(const QJsonObject& description);
    void ApplyScenario(const QJsonObject& description);
    // Loads a scenario text; on failure problem says what is wrong with it.
    bool LoadScenario(const QByteArray& json, QString* problem);
    // Answers one request frame; returns the library status. answer receives the whole answer frame.
    // delayMs receives an injected answer delay, taken by the caller once the stand is unlocked.
    uint8_t Exchange(char channel, const uint8_t* request, uint32_t length, std::vector<uint8_t>& answer,
                     Effects* effects);
    const Fault* TakeFault(uint8_t address, uint8_t command);
    void WaitForLine(size_t bytes) const;
    // Calls the exchange hook (SetExchangeHook), if any.
    void AfterExchange() const;
    char ChannelOfHandle(uint32_t handle) const;

    std::mutex mutex;
    // StandSim_SetExchangeHook; called outside the lock.
    std::atomic<void (*)(void*)> exchangeHook{nullptr};
    std::atomic<void*> exchangeHookContext{nullptr};
    QJsonObject scenario;
    std::map<uint8_t, std::unique_ptr<SimModule>> modules;
    SimSelfTestBench selfTestBench{*this};
    std::vector<std::unique_ptr<SimUnit>> units;
    SimUnit* activeUnit = nullptr;
    std::vector<Fault> faults;
    std::vector<TraceEntry> trace;
    std::map<std::string, uint8_t> exportFaults;
    bool zeroHandleA = false;
    bool zeroHandleB = false;
    bool loaded = false;
    bool openA = false;
    bool openB = false;
    int lineSpeed = 0;
    // The answer that ORV_Write queued for the next ORV_Read, per channel.
    std::vector<uint8_t> pendingA;
    std::vector<uint8_t> pendingB;
    // What the next ORV_Read of a channel meets: a status in place of the answer, a split delivery.
    struct PendingRead {
        uint8_t status = 0;
        int split = 0;
    };
    PendingRead readA;
    PendingRead readB;
    int faultHits = 0;
};
