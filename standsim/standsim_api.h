#pragma once
// The simulated stand's C interface: the seven exports of the stand library and the controls that tests use.

#include <cstdint>

#define STANDSIM_EXPORT extern "C" __attribute__((visibility("default")))

// The stand library's exports.
STANDSIM_EXPORT uint8_t ORV_Load();
STANDSIM_EXPORT uint8_t ORV_UnLoad();
STANDSIM_EXPORT uint8_t ORV_Open(uint32_t* handle, const char* portName);
STANDSIM_EXPORT uint8_t ORV_Close(uint32_t handle);
STANDSIM_EXPORT uint8_t ORV_Send(uint32_t handle, uint8_t* request, uint32_t length, uint8_t* answer, uint32_t* count);
STANDSIM_EXPORT uint8_t ORV_Write(uint8_t* data, uint32_t length, uint32_t handle);
STANDSIM_EXPORT uint8_t ORV_Read(uint8_t* buffer, uint32_t* count, uint32_t handle);

// Faults a test can inject into the answers of one module.
enum StandSimFault : int {
    StandSimFaultStatus = 1,       // the library returns the status in value, no answer
    StandSimFaultNoTerminator = 2, // the answer lacks its closing 0x0D
    StandSimFaultUnknown = 3,      // the answer payload is the single byte '?'
    StandSimFaultWrongEcho = 4,    // the answer repeats another command code
    StandSimFaultWrongMode = 5,    // the answer carries another mode byte
    StandSimFaultSilence = 6,      // nothing comes back (read error, status 7)
    StandSimFaultDelay = 7,        // the answer comes value milliseconds late (scaled by ORV_TIME_SCALE)
    StandSimFaultWrongAddress = 8, // the answer's byte 0 is not the PC's address 0
    StandSimFaultTruncate = 9,     // only the first value bytes of the answer frame arrive
    StandSimFaultGarble = 10,      // the answer's data bytes (after the echoed code) come XORed with value
                                   // (0: 0xFF); header, echo and 0x0D stay well-formed
    StandSimFaultActedStatus = 11, // the module carries the command out, then the library returns the
                                   // status in value and the answer is lost (for a write and read pair the
                                   // write succeeds and ORV_Read returns the status)
    StandSimFaultWriteStatus = 12, // the request never reaches the module: ORV_Send or ORV_Write returns the
                                   // status in value
    StandSimFaultSplitRead = 13,   // ORV_Read delivers the answer value bytes (at least 1) per call, the rest
                                   // on the following calls; ORV_Send is not affected
    StandSimFaultShorten = 14,     // the module sends the last value bytes (at least 1) of its answer less,
                                   // its header counting what it sent (the echo always comes): a closed
                                   // answer loses its 0x0D, a raw one its last data byte
    StandSimFaultLetter = 15,      // the module's letter answer [code, value] alone, no closing 0x0D (a
                                   // refusal that says by its letter or number what failed); the module
                                   // does not act on the command
};

// Loads a scenario from JSON text; returns 1 on success, 0 when the text is not a valid scenario
// (the stand keeps what it had). An empty or null text loads the built-in default.
STANDSIM_EXPORT int StandSim_LoadScenario(const char* json);
// Back to the built-in default scenario (or the file named by ORV_STAND_SCENARIO), no faults, empty trace.
STANDSIM_EXPORT void StandSim_Reset();
// The clock that the units' own clocks (real-time clocks, GPS time, counters) read, in stand
// milliseconds; null for the library's own (real time divided by ORV_TIME_SCALE). A test hands it the
// program's stand clock so that both sides read one clock. Kept across resets.
STANDSIM_EXPORT void StandSim_SetClock(uint64_t (*standNowMs)());
// Called with context after every request (ORV_Send, ORV_Write) has been answered, in the thread that
// sent it and before the answer goes back: the last trace frame is that request. A test holds the
// process there, between what a unit read and the program receiving it. Null for none; kept across resets.
STANDSIM_EXPORT void StandSim_SetExchangeHook(void (*hook)(void* context), void* context);
// Faults the answers of address to command (-1: any command) count times (-1: until cleared).
STANDSIM_EXPORT void StandSim_InjectFault(int address, int command, int kind, int value, int count);
// Like StandSim_InjectFault, but the first skip exchanges that match pass unharmed: skip n - 1 with
// count 1 faults exactly the n-th exchange from now. Address -1 matches every module.
STANDSIM_EXPORT void StandSim_InjectFaultAfter(int address, int command, int kind, int value, int count, int skip);
// How many exchanges an injected fault (or injected answer) has met since the last reset.
STANDSIM_EXPORT int StandSim_FaultHits();
STANDSIM_EXPORT void StandSim_ClearFaults();
// Makes an export of the library itself fail with status: "ORV_Load", "ORV_UnLoad", "ORV_Open A",
// "ORV_Open B", "ORV_Close"; status 0 clears it.
STANDSIM_EXPORT void StandSim_FailExport(const char* exportName, uint8_t status);
// Makes ORV_Open hand out handle 0 for port letter 'A' or 'B' (on non-zero).
STANDSIM_EXPORT void StandSim_SetZeroHandle(char port, int on);
// The next count answers (-1: until cleared) of address to command carry the length bytes of data
// after the echoed code, closed by 0x0D (without it where the command's answer is raw data, the BDM
// loader's page read); the module still acts on the command.
STANDSIM_EXPORT void StandSim_InjectAnswer(int address, int command, const uint8_t* data, int length, int count);
// Reads a named piece of a module's state as bytes into buffer (at most capacity); returns its full
// length, -1 for an unknown address or name. The names are listed with each simulated module; the
// power supply (address 3) has "voltages" and "limits" (three channels, each in hundredths as two
// bytes, high byte first), "enabled" (one byte 0/1 per channel) and "bdm" (one byte).
STANDSIM_EXPORT int StandSim_ModuleState(int address, const char* name, uint8_t* buffer, int capacity);
// Sets a named input of a module (an ADC channel, a PWM reading, bytes arriving on a line); 1 on success.
STANDSIM_EXPORT int StandSim_SetModuleState(int address, const char* name, const uint8_t* data, int length);
// A unit sent a CAN message: it joins the receive queue of the gateway (address 1) or of M1's CAN2
// (address 4); at most 8 data bytes. 1 on success.
STANDSIM_EXPORT int StandSim_PushCanMessage(int address, int id, const uint8_t* data, int length);
// The peer on M1's serial line answers every transmission that begins with request (empty: any) with
// reply, unless the powered unit answers it itself.
STANDSIM_EXPORT void StandSim_ScriptUartPeer(const uint8_t* request, int requestLength, const uint8_t* reply,
                                             int replyLength);
// The unit, as RS-485 master, sends request to M1's emulated slave: returns the answer length (the
// answer copied into answer, at most capacity bytes), -1 when the slave stays quiet.
STANDSIM_EXPORT int StandSim_Rs485Poll(const uint8_t* request, int length, uint8_t* answer, int capacity);
// The request frames received (through ORV_Send and ORV_Write), oldest first.
STANDSIM_EXPORT int StandSim_TraceCount();
// Copies frame index into buffer (at most capacity bytes); returns its full length, -1 for no such frame.
// channel receives 'A' or 'B' when not null.
STANDSIM_EXPORT int StandSim_TraceFrame(int index, uint8_t* buffer, int capacity, char* channel);
STANDSIM_EXPORT void StandSim_ClearTrace();
// Counts, from 0, the processor time that ORV_Send, ORV_Write and ORV_Read take in the threads that
// call them (waits for the line's byte times included, and the counting's own readings of the
// thread's clock), while on is 1; 0 stops counting.
STANDSIM_EXPORT void StandSim_CountExchangeCpu(int on);
// The nanoseconds counted so far.
STANDSIM_EXPORT uint64_t StandSim_ExchangeCpuNs();
