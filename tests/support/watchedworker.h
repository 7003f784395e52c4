#pragma once
// A stand worker whose waits are watched on its own thread: it can be stopped at a chosen wait, as a
// closing window stops it, and tells what each wait after the stop was (whole inside a switch-off,
// or one that the stop ends at once).

#include "operations/orvthread.h"
#include "operations/standprotocol.h"
#include "stand/standclock.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace testsupport {

class WatchedWorker : public ORVThread
{
public:
    struct Wait {
        uint32_t ms = 0;
        // Inside a switch-off (StandClock::WholeWaits): the stop does not cut it.
        bool whole = false;
        // It asks a stop of its own or the stop of the work it belongs to.
        bool asks = false;
        // The worker loop's own wait between passes.
        bool pass = false;
        // Its stop already answered true when it began: it ends at once.
        bool endsAtOnce = false;
    };

    // Asked, on the worker's thread, for every wait until the stop: true stops the worker there, as a
    // closing window does (with stopCommand). Null: only the test stops it (Stop).
    std::function<bool(const Wait&)> stopAt;
    QString stopCommand = standprotocol::Terminate();

    ~WatchedWorker() override
    {
        Stop();
        wait();
    }

    void Send(const QString& command) { orv_receive_command(command); }
    // Stops the worker now, unless a wait has stopped it already.
    void Stop()
    {
        bool expected = false;
        if (stopped.compare_exchange_strong(expected, true))
            Send(stopCommand);
    }
    bool Stopped() const { return stopped.load(); }
    // The waits after the stop, in order.
    std::vector<Wait> AfterStop() const
    {
        std::lock_guard<std::mutex> lock(waitsLock);
        return afterStop;
    }
    // Stand milliseconds of the waits after the stop that ran whole (a switch-off's).
    uint32_t WholeMsAfterStop() const
    {
        uint32_t sum = 0;
        for (const Wait& wait : AfterStop())
            sum += wait.whole && !wait.endsAtOnce ? wait.ms : 0;
        return sum;
    }
    // The waits after the stop that neither belong to a switch-off nor end at once: each is a wait the
    // stop should have ended and did not (a plain sleep where an asking one belongs).
    int UncutAfterStop() const
    {
        int count = 0;
        for (const Wait& wait : AfterStop())
            count += !wait.whole && !wait.endsAtOnce ? 1 : 0;
        return count;
    }

protected:
    void run() override
    {
        StandClock::WaitWatch watch([this](uint32_t ms, const std::function<bool()>* stopRequested) {
            Wait wait;
            wait.ms = ms;
            wait.whole = StandClock::WaitsWhole();
            wait.asks = stopRequested != nullptr;
            wait.pass = stopRequested != nullptr && stopRequested->target<ORVThread::StopRequest>() != nullptr;
            if (!stopped.load() && stopAt && stopAt(wait))
                Stop();
            // From the moment the worker has the stop (not the test's wish to stop it).
            if (!StopRequest{this}())
                return;
            wait.endsAtOnce = stopRequested != nullptr && (*stopRequested)();
            std::lock_guard<std::mutex> lock(waitsLock);
            afterStop.push_back(wait);
        });
        ORVThread::run();
    }

private:
    std::atomic<bool> stopped{false};
    mutable std::mutex waitsLock;
    std::vector<Wait> afterStop;
};

} // namespace testsupport
