/*
 * Loads the stand library at run time, resolves its exports and passes exchanges to one of two
 * channel handles. Opening is explicit or happens on the first exchange that finds a handle still
 * 0. stateLock covers opening, closing and the choice of handle and function, but is released
 * before an exchange calls into the library. Failures are not thrown: they end up in status, with
 * openError giving the text for a failed open.
 */
#include "stand/orv_library.h"

#include "platform/librarypath.h"
#include "platform/windowthread.h"

namespace {
const char kPortA[] = "Dual RS232 A";
const char kPortB[] = "Dual RS232 B";
} // namespace

namespace {
// Opens and closes count when they start, exchanges when they end, including those that never
// reached the library. It is atomic because exchanges raise it without holding stateLock.
std::atomic<uint64_t> exchanges{0};
} // namespace

uint64_t ORV_Library::Exchanges()
{
    return exchanges.load();
}

ORV_Library& ORV_Library::Instance()
{
    static ORV_Library instance;
    return instance;
}

ORV_Library::ORV_Library() = default;

ORV_Library::~ORV_Library()
{
    std::lock_guard<std::mutex> lock(stateLock);
    CloseLocked();
    // A library that loaded but never opened would otherwise keep its load count at exit,
    // and a later wrapper of the same file could not unload it.
    if (!opened && isLoaded())
        unload();
}

void ORV_Library::OpenLibrary(const QString& fileName)
{
    // The library opens the stand's channels, under the lock that every exchange's start takes.
    windowthread::WaitOnThisThread("the stand library's open (ORV_Library::OpenLibrary)");
    std::lock_guard<std::mutex> lock(stateLock);
    OpenLocked(fileName);
}

void ORV_Library::CloseLibrary()
{
    windowthread::WaitOnThisThread("the stand library's close (ORV_Library::CloseLibrary)");
    std::lock_guard<std::mutex> lock(stateLock);
    CloseLocked();
}

void ORV_Library::OpenLocked(const QString& fileName)
{
    ++exchanges;
    // Text from an earlier failed open must not outlive this attempt.
    openError.clear();
    setFileName(platform::StandLibraryPath(fileName));
    if (!load()) {
        status = StatusNotLoaded;
        openError = errorString();
        return;
    }

    fnLoad = reinterpret_cast<LoadFn>(resolve("ORV_Load"));
    fnUnLoad = reinterpret_cast<UnLoadFn>(resolve("ORV_UnLoad"));
    fnOpen = reinterpret_cast<OpenFn>(resolve("ORV_Open"));
    fnClose = reinterpret_cast<CloseFn>(resolve("ORV_Close"));
    fnSend = reinterpret_cast<SendFn>(resolve("ORV_Send"));
    fnWrite = reinterpret_cast<WriteFn>(resolve("ORV_Write"));
    fnRead = reinterpret_cast<ReadFn>(resolve("ORV_Read"));
    const struct {
        const char* name;
        bool present;
    } exports[] = {
        {"ORV_Load", fnLoad != nullptr},   {"ORV_UnLoad", fnUnLoad != nullptr},
        {"ORV_Open", fnOpen != nullptr},   {"ORV_Close", fnClose != nullptr},
        {"ORV_Send", fnSend != nullptr},   {"ORV_Write", fnWrite != nullptr},
        {"ORV_Read", fnRead != nullptr},
    };
    // Every export is checked before the first call into the library, so no later step of the open
    // calls through a null pointer. The first missing name ends the open and is the one reported.
    for (const auto& e : exports) {
        if (!e.present) {
            status = StatusLibraryError;
            openError = QStringLiteral("%1 has no export %2").arg(QLibrary::fileName(), QLatin1String(e.name));
            return;
        }
    }

    // The library's own start-up call comes before any port is opened, and its failure ends the
    // open with both ports untouched.
    status = fnLoad();
    if (status != StatusOk) {
        openError = QStringLiteral("ORV_Load answered status %1").arg(status);
        return;
    }
    const struct {
        const char* port;
        uint32_t* handle;
    } channels[] = {{kPortA, &handleA}, {kPortB, &handleB}};
    for (const auto& channel : channels) {
        status = fnOpen(channel.handle, channel.port);
        if (status != StatusOk) {
            openError =
                QStringLiteral("opening \"%1\" answered status %2").arg(QLatin1String(channel.port)).arg(status);
            return;
        }
    }
    // Reached only when both ports answered StatusOk; CloseLocked does its work only with this
    // flag set.
    opened = true;
}

void ORV_Library::CloseLocked()
{
    ++exchanges;
    if (!opened)
        return;
    // Each step runs only if the one before succeeded, and a failure leaves opened true with the
    // file still loaded. ORV_UnLoad has to run before unload(), because its code lies in the file
    // that unload() may remove from memory.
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

// Call with stateLock held. It uses OpenLocked because OpenLibrary would lock the same
// non-recursive mutex again.
uint32_t ORV_Library::HandleFor(const char* channel)
{
    if (handleA == 0 || handleB == 0)
        OpenLocked(fileName());
    // Null and any first character other than 'A' or 'B' give 0, which the exchange methods turn
    // into an error status without calling the library.
    if (channel == nullptr)
        return 0;
    if (*channel == 'A')
        return handleA;
    if (*channel == 'B')
        return handleB;
    return 0;
}

uint8_t ORV_Library::Send(const char* channel, uint8_t* request, const uint16_t* requestLength, uint8_t* answer,
                          uint32_t* answerCount)
{
    windowthread::WaitOnThisThread("a stand exchange (ORV_Library::Send)");
    uint32_t handle = 0;
    SendFn send = nullptr;
    {
        // Handle and function pointer are copied together under the lock, so an open on another
        // thread cannot change one between the two reads. The block ends before the exchange,
        // which may take long and would otherwise hold up the other channel's start.
        std::lock_guard<std::mutex> lock(stateLock);
        handle = HandleFor(channel);
        send = fnSend;
    }
    // A failed open shows up here as a zero handle or a null pointer and is answered as a write
    // error; requestLength is then not read.
    const uint8_t result = handle == 0 || send == nullptr
                               ? uint8_t(StatusWriteError)
                               : send(handle, request, *requestLength, answer, answerCount);
    ++exchanges;
    // Both channels share status, so another thread may overwrite it at once; the returned result
    // is the one that belongs to this call.
    status = result;
    return result;
}

uint8_t ORV_Library::Write(const char* channel, uint8_t* data, const uint16_t* length)
{
    windowthread::WaitOnThisThread("a stand exchange (ORV_Library::Write)");
    uint32_t handle = 0;
    WriteFn write = nullptr;
    {
        std::lock_guard<std::mutex> lock(stateLock);
        handle = HandleFor(channel);
        write = fnWrite;
    }
    // ORV_Write and ORV_Read take the handle last, whereas ORV_Send takes it first.
    const uint8_t result = handle == 0 || write == nullptr ? uint8_t(StatusWriteError) : write(data, *length, handle);
    ++exchanges;
    status = result;
    return result;
}

uint8_t ORV_Library::Read(const char* channel, uint8_t* buffer, uint32_t* receivedCount)
{
    windowthread::WaitOnThisThread("a stand exchange (ORV_Library::Read)");
    uint32_t handle = 0;
    ReadFn read = nullptr;
    {
        std::lock_guard<std::mutex> lock(stateLock);
        handle = HandleFor(channel);
        read = fnRead;
    }
    // Without a handle or function the answer is StatusReadError, not the write error of the other
    // two, and neither buffer nor receivedCount is touched.
    const uint8_t result = handle == 0 || read == nullptr ? uint8_t(StatusReadError) : read(buffer, receivedCount, handle);
    ++exchanges;
    status = result;
    return result;
}
