#pragma once
// A QThread whose end is a standard hand-off, for the thread sanitizer.
//
// wait(), isFinished() and isRunning() learn of the thread's end through Qt's own lock. Debian's Qt
// is not built with the sanitizer, so that join is invisible to it: whatever the thread touched
// and the waiting side then reads, frees or reuses (the stand modules and their messages, a
// tester's operation, a worker object on the caller's stack) reads as a race. Here the thread
// publishes its end on a standard atomic as its last act (from QThread::finished, which Qt emits
// in the thread after run() has returned and before it wakes the waiters), and these three take
// it up whenever they report the thread ended.
//
// They hide QThread's own, so that the thread classes and their users call them without change;
// through a plain QThread pointer they are Qt's again and take nothing up.

#include <QThread>

#include <atomic>
#include <climits>

class SyncedThread : public QThread
{
public:
    explicit SyncedThread(QObject* parent = nullptr)
        : QThread(parent)
    {
        connect(
            this, &QThread::finished, this, [this] { ends.fetch_add(1, std::memory_order_acq_rel); },
            Qt::DirectConnection);
    }

    bool wait(unsigned long ms = ULONG_MAX) { return TakeUpEnd(QThread::wait(ms)); }
    bool isFinished() const { return TakeUpEnd(QThread::isFinished()); }
    bool isRunning() const { return !TakeUpEnd(!QThread::isRunning()); }

private:
    bool TakeUpEnd(bool ended) const
    {
        if (ended)
            static_cast<void>(ends.load(std::memory_order_acquire));
        return ended;
    }

    // How many times run() has ended; only its release and acquire matter.
    std::atomic<unsigned> ends{0};
};
