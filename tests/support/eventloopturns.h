#pragma once
// The turns of the window thread's event loop, seen by a 10 ms timer of its own: the longest the thread
// went without one while watched (a window that stood still, unpainted, that long).
//
// What counts is the thread's own standing still: its work and its waits (a lock, a join, a sleep). The
// time it was ready to run but had no processor (a machine busy with other tests) is the machine's, not
// the window's, and is taken off each gap where the system tells it (Linux: the thread's scheduler
// statistics); so the bound a test sets holds however loaded the machine is. The gap as the clock saw
// it is kept as well.

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

class EventLoopTurns
{
public:
    // onTurn, when given, is called at every turn seen (to answer a box as the technician would).
    // Made on the thread whose turns it watches.
    explicit EventLoopTurns(std::function<void()> onTurn = nullptr)
        : onTurn(std::move(onTurn))
        , schedstat(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {
        clock.start();
        QObject::connect(&turns, &QTimer::timeout, [this] {
            Seen();
            if (this->onTurn)
                this->onTurn();
        });
    }
    ~EventLoopTurns()
    {
        if (schedstat >= 0)
            ::close(schedstat);
    }
    EventLoopTurns(const EventLoopTurns&) = delete;
    EventLoopTurns& operator=(const EventLoopTurns&) = delete;

    // From now on until Stop; the time before does not count.
    void Start()
    {
        lastTurn = clock.elapsed();
        lastQueuedNs = QueuedNs();
        turns.start(10);
    }
    // Watches afresh from now on: what was seen before does not count.
    void StartAfresh()
    {
        longestMs = 0;
        longestOnTheClockMs = 0;
        Start();
    }
    // The time since the last turn counts too: a thread that stood still until here. A second Stop
    // counts nothing more.
    void Stop()
    {
        if (!turns.isActive())
            return;
        Seen();
        turns.stop();
    }
    // The longest gap less the time the thread waited for a processor in it.
    qint64 LongestMs() const { return longestMs; }
    // The longest gap as the clock saw it, the machine's load included.
    qint64 LongestOnTheClockMs() const { return longestOnTheClockMs; }

private:
    void Seen()
    {
        const qint64 now = clock.elapsed();
        const qint64 queuedNs = QueuedNs();
        const qint64 gap = now - lastTurn;
        longestOnTheClockMs = qMax(longestOnTheClockMs, gap);
        longestMs = qMax(longestMs, gap - qMax<qint64>(0, queuedNs - lastQueuedNs) / 1000000);
        lastTurn = now;
        lastQueuedNs = queuedNs;
    }

    // How long the watched thread has waited, ready to run, for a processor (0 where not told).
    qint64 QueuedNs() const
    {
        if (schedstat < 0)
            return 0;
        char text[96] = {};
        const ssize_t read = ::pread(schedstat, text, sizeof text - 1, 0);
        unsigned long long running = 0;
        unsigned long long queued = 0;
        if (read <= 0 || std::sscanf(text, "%llu %llu", &running, &queued) != 2)
            return 0;
        return static_cast<qint64>(queued);
    }

    std::function<void()> onTurn;
    const int schedstat;
    QElapsedTimer clock;
    QTimer turns;
    qint64 lastTurn = 0;
    qint64 lastQueuedNs = 0;
    qint64 longestMs = 0;
    qint64 longestOnTheClockMs = 0;
};

} // namespace testsupport
