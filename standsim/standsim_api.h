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
};

// Loads a scenario from JSON text; returns 1 on success, 0 when the text is not a valid scenario
// (the stand keeps what it had). An empty or null text loads the built-in default.
STANDSIM_EXPORT int StandSim_LoadScenario(const char* json);
// Back to the built-in default scenario (or the file named by ORV_STAND_SCENARIO), no faults, empty trace.
STANDSIM_EXPORT void StandSim_Reset();
// Faults the answers of address to command (-1: any command) count times (-1: until cleared).
STANDSIM_EXPORT void StandSim_InjectFault(int address, int command, int kind, int value, int count);
STANDSIM_EXPORT void StandSim_ClearFaults();
// Makes an export of the library itself fail with status: "ORV_Load", "ORV_UnLoad", "ORV_Open A",
// "ORV_Open B", "ORV_Close"; status 0 clears it.
STANDSIM_EXPORT void StandSim_FailExport(const char* exportName, uint8_t status);
// Makes ORV_Open hand out handle 0 for port letter 'A' or 'B' (on non-zero).
STANDSIM_EXPORT void StandSim_SetZeroHandle(char port, int on);
// The request frames received (through ORV_Send and ORV_Write), oldest first.
STANDSIM_EXPORT int StandSim_TraceCount();
// Copies frame index into buffer (at most capacity bytes); returns its full length, -1 for no such frame.
// channel receives 'A' or 'B' when not null.
STANDSIM_EXPORT int StandSim_TraceFrame(int index, uint8_t* buffer, int capacity, char* channel);
STANDSIM_EXPORT void StandSim_ClearTrace();
