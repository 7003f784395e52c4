#include "loaders/loglinerelay.h"

#include "loaders/loaderthread.h"

LogLineRelay::LogLineRelay(TakeFn take)
    : take(std::move(take))
{
}

LogLineRelay::~LogLineRelay() = default;

void LogLineRelay::Attach(LoaderThread* worker)
{
    worker->KeepLinesIn(this);
}

void LogLineRelay::Append(const QString& text, const QColor& color)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A batch's room at once, not grown line by line.
    if (filling.empty())
        filling.reserve(kBatchLines);
    filling.push_back({text, color});
    if (filling.size() >= kBatchLines) {
        full.push_back(std::move(filling));
        filling = Lines();
    }
}

void LogLineRelay::Deliver()
{
    std::vector<Lines> batches;
    {
        std::lock_guard<std::mutex> lock(mutex);
        batches.swap(full);
        if (!filling.empty())
            batches.push_back(std::move(filling));
        filling = Lines();
    }
    for (Lines& batch : batches)
        take(std::move(batch));
}
