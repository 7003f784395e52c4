#include "loaders/percentrelay.h"

#include "loaders/loaderthread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>

namespace {

// The relay's only event: a percent is waiting.
constexpr QEvent::Type kPercentWaiting = QEvent::User;

} // namespace

PercentRelay::PercentRelay(ShowFn show, int intervalMs, QObject* parent)
    : QObject(parent)
    , show(std::move(show))
    , intervalMs(intervalMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    MakeWakeUp();
}

PercentRelay::~PercentRelay() = default;

void PercentRelay::Attach(LoaderThread* worker)
{
    connect(worker, &LoaderThread::sendPercent, this, &PercentRelay::Append, Qt::DirectConnection);
}

void PercentRelay::Append(int percent)
{
    std::unique_ptr<QEvent> wake;
    {
        std::lock_guard<std::mutex> lock(mutex);
        newest = percent;
        fresh = true;
        if (!posted)
            wake = std::move(wakeUp);
        posted = true;
    }
    // Qt's queue owns the event from here on; it names no data of the sender.
    if (wake != nullptr)
        QCoreApplication::postEvent(this, wake.release());
}

void PercentRelay::MakeWakeUp()
{
    if (wakeUp == nullptr)
        wakeUp = std::make_unique<QEvent>(kPercentWaiting);
}

void PercentRelay::customEvent(QEvent*)
{
    // The relay's only event, made on this thread: a percent is waiting.
    const bool quick = sinceShown.isValid() && sinceShown.elapsed() < intervalMs;
    ShowNewest();
    // After a quiet spell the next percent is shown as it comes; after a quick one the following
    // ones wait for the pause's end.
    if (quick)
        pause.start(intervalMs, this);
    else
        Release();
}

void PercentRelay::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != pause.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // The timer repeats while percents keep coming.
    if (!ShowNewest()) {
        pause.stop();
        Release();
    }
}

void PercentRelay::Deliver()
{
    pause.stop();
    ShowNewest();
    // The worker has ended and its events are handled: the next job's first percent wakes the thread.
    std::lock_guard<std::mutex> lock(mutex);
    posted = false;
    MakeWakeUp();
}

bool PercentRelay::ShowNewest()
{
    int percent = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!fresh)
            return false;
        percent = newest;
        fresh = false;
    }
    sinceShown.start();
    show(percent);
    return true;
}

void PercentRelay::Release()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!fresh) {
            posted = false;
            MakeWakeUp();
            return;
        }
    }
    // One came between the showing and now: it is shown, and the pause goes on.
    ShowNewest();
    pause.start(intervalMs, this);
}
