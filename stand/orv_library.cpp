#include "stand/orv_library.h"

#include "platform/librarypath.h"

namespace {
const char kPortA[] = "Dual RS232 A";
const char kPortB[] = "Dual RS232 B";
} // namespace

ORV_Library& ORV_Library::Instance()
{
    static ORV_Library instance;
    return instance;
}

ORV_Library::ORV_Library() = default;

ORV_Library::~ORV_Library()
{
    CloseLibrary();
    // A library that loaded but never opened would otherwise keep its load count at exit,
    // and a later wrapper of the same file could not unload it.
    if (!opened && isLoaded())
        unload();
}

void ORV_Library::OpenLibrary(const QString& fileName)
{
    setFileName(platform::StandLibraryPath(fileName));
    if (!load()) {
        status = StatusNotLoaded;
        return;
    }

    fnLoad = reinterpret_cast<LoadFn>(resolve("ORV_Load"));
    fnUnLoad = reinterpret_cast<UnLoadFn>(resolve("ORV_UnLoad"));
    fnOpen = reinterpret_cast<OpenFn>(resolve("ORV_Open"));
    fnClose = reinterpret_cast<CloseFn>(resolve("ORV_Close"));
    fnSend = reinterpret_cast<SendFn>(resolve("ORV_Send"));
    fnWrite = reinterpret_cast<WriteFn>(resolve("ORV_Write"));
    fnRead = reinterpret_cast<ReadFn>(resolve("ORV_Read"));
    if (!fnLoad || !fnUnLoad || !fnOpen || !fnClose || !fnSend || !fnWrite || !fnRead) {
        status = StatusLibraryError;
        return;
    }

    status = fnLoad();
    if (status != StatusOk)
        return;
    status = fnOpen(&handleA, kPortA);
    if (status != StatusOk)
        return;
    status = fnOpen(&handleB, kPortB);
    if (status != StatusOk)
        return;
    opened = true;
}

void ORV_Library::CloseLibrary()
{
    if (!opened)
        return;
    status = fnClose(handleA);
    if (status != StatusOk)
        return;
    status = fnClose(handleB);
    if (status != StatusOk)
        return;
    status = fnUnLoad();
    if (status != StatusOk)
        return;
    if (!unload()) {
        status = StatusLibraryError;
        return;
    }
    opened = false;
}

uint32_t ORV_Library::HandleFor(const char* channel)
{
    if (handleA == 0 || handleB == 0)
        OpenLibrary(fileName());
    if (channel == nullptr)
        return 0;
    if (*channel == 'A')
        return handleA;
    if (*channel == 'B')
        return handleB;
    return 0;
}

void ORV_Library::Send(const char* channel, uint8_t* request, const uint16_t* requestLength, uint8_t* answer,
                       uint32_t* answerCount)
{
    const uint32_t handle = HandleFor(channel);
    if (handle == 0 || fnSend == nullptr) {
        status = StatusWriteError;
        return;
    }
    status = fnSend(handle, request, *requestLength, answer, answerCount);
}

uint8_t ORV_Library::Write(const char* channel, uint8_t* data, const uint16_t* length)
{
    const uint32_t handle = HandleFor(channel);
    if (handle == 0 || fnWrite == nullptr) {
        status = StatusWriteError;
        return status;
    }
    status = fnWrite(data, *length, handle);
    return status;
}

uint8_t ORV_Library::Read(const char* channel, uint8_t* buffer, uint32_t* receivedCount)
{
    const uint32_t handle = HandleFor(channel);
    if (handle == 0 || fnRead == nullptr) {
        status = StatusReadError;
        return status;
    }
    status = fnRead(buffer, receivedCount, handle);
    return status;
}
