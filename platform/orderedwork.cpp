#include "platform/orderedwork.h"

#include "platform/paintedwait.h"
#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>

namespace windowthread {

OrderedWork::OrderedWork()
    : worker([this] { Work(); })
{
}

OrderedWork::~OrderedWork()
{
    bool waits = false;
    {
        const std::lock_guard<std::mutex> locked(lock);
        stopping = true;
        waits = unfinished > 0;
    }
    if (waits)
        WaitOnThisThread("a window's ordered stand work still queued at its end (OrderedWork)");
    wake.notify_all();
    worker.join();
}

void OrderedWork::Queue(std::function<void()> work, std::function<void()> then)
{
    {
        const std::lock_guard<std::mutex> locked(lock);
        const bool tell = static_cast<bool>(then);
        queued.push_back({std::move(work), std::move(then), nullptr,
                          tell ? std::make_unique<QEvent>(QEvent::User) : nullptr});
        ++unfinished;
    }
    wake.notify_all();
}

void OrderedWork::Run(const std::function<void()>& work, const std::function<void()>& meanwhile)
{
    std::atomic<bool> done{false};
    {
        const std::lock_guard<std::mutex> locked(lock);
        queued.push_back({work, nullptr, &done, nullptr});
        ++unfinished;
    }
    wake.notify_all();
    WaitPainted([&done] { return done.load(); }, QDeadlineTimer(QDeadlineTimer::Forever), meanwhile);
}

void OrderedWork::Work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> locked(lock);
            wake.wait(locked, [this] { return stopping || !queued.empty(); });
            if (queued.empty())
                return;
            job = std::move(queued.front());
            queued.pop_front();
        }
        job.work();
        const bool tell = static_cast<bool>(job.then);
        {
            const std::lock_guard<std::mutex> locked(lock);
            if (tell)
                ended.push_back(std::move(job.then));
            --unfinished;
        }
        // The object outlives the worker (its end joins it); an event still queued for it goes with it.
        // The event was made on the object's thread, which reads it (an application's event filter
        // reads every event's type): the worker only hands it over, behind Qt's queue lock, which the
        // thread sanitizer does not see.
        if (tell)
            QCoreApplication::postEvent(this, job.told.release());
        // Last: the window that waited may go at once, and finds nothing unfinished.
        if (job.done != nullptr)
            *job.done = true;
    }
}

void OrderedWork::customEvent(QEvent*)
{
    // The object's only event, made on this thread when the work was queued: it only says that thens
    // wait.
    // One at a time: a then that opens a box lets the next event take those behind it, in their order.
    for (;;) {
        std::function<void()> then;
        {
            const std::lock_guard<std::mutex> locked(lock);
            if (ended.empty())
                return;
            then = std::move(ended.front());
            ended.pop_front();
        }
        then();
    }
}

} // namespace windowthread
