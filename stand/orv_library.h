#pragma once
// The process-wide wrapper of the stand plug-in library: load, open both channels, exchange, close.

#include <QLibrary>

#include <atomic>
#include <cstdint>
#include <mutex>

class ORV_Library : public QLibrary
{
    Q_OBJECT

public:
    // Status codes that the wrapper makes itself (the library's own codes pass through unchanged).
    enum : uint8_t {
        StatusOk = 0,
        StatusNotLoaded = 1,
        StatusWriteError = 6,
        StatusReadError = 7,
        StatusOutputTooSmall = 10,
        StatusLibraryError = 11,
    };

    // The one instance of the process, made on first use and closed at exit.
    static ORV_Library& Instance();

    // Tests make instances of their own to see each state from the start.
    ORV_Library();
    ~ORV_Library() override;

    // Loads the library (a settings name such as "ORVLibrarySTM.dll" is mapped to this platform's
    // file beside the program), resolves its exports and opens both channels.
    void OpenLibrary(const QString& fileName);
    void CloseLibrary();

    // Each exchange returns its own status: the one kept for GetStatus may already be another
    // thread's by the time the caller reads it.
    uint8_t Send(const char* channel, uint8_t* request, const uint16_t* requestLength, uint8_t* answer,
                 uint32_t* answerCount);
    uint8_t Write(const char* channel, uint8_t* data, const uint16_t* length);
    // The buffer must hold whatever the channel delivers (at most one stand frame, 255 bytes).
    uint8_t Read(const char* channel, uint8_t* buffer, uint32_t* receivedCount);

    // How many exchanges, loads and closes of the library the process has made so far, whichever
    // instance made them: a switch-off that finds the count where its last one left it knows that
    // nothing has reached the stand since.
    static uint64_t Exchanges();

    uint8_t GetStatus() const { return status.load(); }
    bool IsOpened() const { return opened.load(); }
    // Why the last OpenLibrary failed, in words for the technician (the loader's own error, a
    // missing export, or a channel that did not open); empty after a successful open.
    QString OpenError() const
    {
        std::lock_guard<std::mutex> lock(stateLock);
        return openError;
    }

private:
    using LoadFn = uint8_t (*)();
    using UnLoadFn = uint8_t (*)();
    using OpenFn = uint8_t (*)(uint32_t* handle, const char* portName);
    using CloseFn = uint8_t (*)(uint32_t handle);
    using SendFn = uint8_t (*)(uint32_t handle, uint8_t* request, uint32_t length, uint8_t* answer,
                               uint32_t* count);
    using WriteFn = uint8_t (*)(uint8_t* data, uint32_t length, uint32_t handle);
    using ReadFn = uint8_t (*)(uint8_t* buffer, uint32_t* count, uint32_t handle);

    void OpenLocked(const QString& fileName);
    void CloseLocked();
    // Reopens when a handle is 0, then picks the channel's handle; 0 when the channel is unusable.
    uint32_t HandleFor(const char* channel);

    // Every stand thread exchanges through the one instance: the handles and exports are read
    // under this lock; the exchange itself runs outside it (the library serves its channels).
    mutable std::mutex stateLock;

    LoadFn fnLoad = nullptr;
    UnLoadFn fnUnLoad = nullptr;
    OpenFn fnOpen = nullptr;
    CloseFn fnClose = nullptr;
    SendFn fnSend = nullptr;
    WriteFn fnWrite = nullptr;
    ReadFn fnRead = nullptr;
    uint32_t handleA = 0;
    uint32_t handleB = 0;
    std::atomic<uint8_t> status{0};
    std::atomic<bool> opened{false};
    QString openError;
};
