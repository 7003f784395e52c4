#pragma once
// The turns of the window thread's event loop, seen by a 10 ms timer of its own: the longest the thread
// went without one while watched (a window that stood still, unpainted, that long).

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace testsupport {

class EventLoopTurns
{
public:
    // onTurn, when given, is called at every turn seen (to answer a box as the technician would).
    explicit EventLoopTurns(std::function<void()> onTurn = nullptr)
        : onTurn(std::move(onTurn))
    {
        clock.start();
        QObject::connect(&turns, &QTimer::timeout, [this] {
            Seen();
            if (this->onTurn)
                this->onTurn();
        });
    }

    // From now on until Stop; the time before does not count.
    void Start()
    {
        lastTurn = clock.elapsed();
        turns.start(10);
    }
    // The time since the last turn counts too: a thread that stood still until here.
    void Stop()
    {
        Seen();
        turns.stop();
    }
    qint64 LongestMs() const { return longestMs; }

private:
    void Seen()
    {
        const qint64 now = clock.elapsed();
        longestMs = qMax(longestMs, now - lastTurn);
        lastTurn = now;
    }

    std::function<void()> onTurn;
    QElapsedTimer clock;
    QTimer turns;
    qint64 lastTurn = 0;
    qint64 longestMs = 0;
};

} // namespace testsupport
