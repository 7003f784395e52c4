#pragma once
// A hand-over of this process that is slow to write the event log, as one of 4 MB of held lines is on a
// slow disk or under a sanitizer: the first write of the event log from now on (on whichever thread
// makes it) stands still, with the logs' lock held, until the test has begun what it measures against
// it (Meanwhile) and for stallMs after that; a test that never does lets it go after mostMs. While it
// stands still it looks whether anyone in the process waits for another program's lock. first, when
// given, runs on that write's thread before it stands still, and before the write's fault is read (to
// give the disk room for the very write that stands still).

#include "stand/log/logappend.h"
#include "stand/log/orv_log_saver.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace testsupport {

class StalledLogWrite
{
public:
    explicit StalledLogWrite(int stallMs, std::function<void()> first = nullptr, int mostMs = 30000)
        : state(std::make_shared<State>())
    {
        // Shared with the watch, which a writer may still call after the test is over.
        const std::shared_ptr<State> shared = state;
        logwriting::writefault::Watch([shared, stallMs, mostMs, first](const QString& file) {
            if (!file.endsWith(QLatin1String("/eventlog.txt")) && file != QLatin1String("logs/eventlog.txt"))
                return;
            if (shared->started.exchange(true))
                return;
            if (first)
                first();
            const auto start = std::chrono::steady_clock::now();
            const auto since = [](std::chrono::steady_clock::time_point from) {
                return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count();
            };
            while (!shared->meanwhile && since(start) < mostMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto acting = std::chrono::steady_clock::now();
            while (since(acting) < stallMs) {
                if (ORV_log_saver::AnyWaitingForLock())
                    shared->sawWaiting = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            shared->ended = true;
        });
    }
    ~StalledLogWrite() { logwriting::writefault::Watch(nullptr); }
    StalledLogWrite(const StalledLogWrite&) = delete;
    StalledLogWrite& operator=(const StalledLogWrite&) = delete;

    // The stalled write has begun (its thread holds the logs' lock).
    bool Started() const { return state->started; }
    // Called right before what is measured against the stall: the stall lasts stallMs from here.
    void Meanwhile() { state->meanwhile = true; }
    bool Ended() const { return state->ended; }
    // Whether a holder of the process counted itself as waiting for another program's lock meanwhile.
    bool SawWaitingForAnotherProgram() const { return state->sawWaiting; }

private:
    struct State
    {
        std::atomic<bool> started{false};
        std::atomic<bool> meanwhile{false};
        std::atomic<bool> ended{false};
        std::atomic<bool> sawWaiting{false};
    };
    std::shared_ptr<State> state;
};

} // namespace testsupport
