// The exported C interface of the simulated stand.

#include "standsim/simstand.h"
#include "standsim/standsim_api.h"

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
    return SimStand::Instance().Send(handle, request, length, answer, count);
}

uint8_t ORV_Write(uint8_t* data, uint32_t length, uint32_t handle)
{
    return SimStand::Instance().Write(data, length, handle);
}

uint8_t ORV_Read(uint8_t* buffer, uint32_t* count, uint32_t handle)
{
    return SimStand::Instance().Read(buffer, count, handle);
}

int StandSim_LoadScenario(const char* json)
{
    return SimStand::Instance().LoadScenario(json == nullptr ? QByteArray() : QByteArray(json)) ? 1 : 0;
}

void StandSim_Reset()
{
    SimStand::Instance().Reset();
}

void StandSim_InjectFault(int address, int command, int kind, int value, int count)
{
    SimStand::Instance().InjectFault(address, command, kind, value, count);
}

void StandSim_ClearFaults()
{
    SimStand::Instance().ClearFaults();
}

void StandSim_FailExport(const char* exportName, uint8_t status)
{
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
