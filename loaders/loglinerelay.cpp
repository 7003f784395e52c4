#include "loaders/loglinerelay.h"

#include "loaders/loaderthread.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The relay's only event: lines are waiting.
constexpr QEvent::Type kLinesWaiting = QEvent::User;

} // namespace

LogLineRelay::LogLineRelay(TakeFn take, QObject* parent)
    : QObject(parent)
    , take(std::move(take))
{
}

LogLineRelay::~LogLineRelay() = default;

void LogLineRelay::Attach(LoaderThread* worker)
{
    connect(worker, &LoaderThread::sendData, this, &LogLineRelay::Append, Qt::DirectConnection);
}

void LogLineRelay::Append(const QString& text, const QColor& color)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back({text, color});
        wake = !posted && waiting.size() >= kBatchLines;
        posted = posted || wake;
    }
    // Qt's queue owns the event from here on; it names no data of the sender.
    if (wake)
        QCoreApplication::postEvent(this, new QEvent(kLinesWaiting));
}

void LogLineRelay::customEvent(QEvent*)
{
    // The relay's only event. It is not read: it was made in the worker's thread and handed over by
    // Qt's queue, an ordering the sanitizer does not see.
    Deliver();
}

void LogLineRelay::Deliver()
{
    Lines batch;
    {
        std::lock_guard<std::mutex> lock(mutex);
        batch.swap(waiting);
        posted = false;
    }
    if (!batch.empty())
        take(std::move(batch));
}
