/*
 * Two relays carry a worker's output to another thread, each behind a mutex of its own.
 * LogLineRelay stores lines: Append fills a batch and moves it to full at kBatchLines, and Deliver
 * empties both into take. StepRelay stores no lines but sends them on as they come, counting
 * captions (flag 0) until Stop sets stopped; from then on captions are dropped while lines with
 * another flag still pass.
 */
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

QByteArray LogLine::DecimalText() const
{
    // Room for the longest form, three digits and a blank per byte, cut at the end to what was
    // written: bytes 7 and 205 reserve 8 characters and leave "7 205 ", which is 6.
    QByteArray out(decimals.size() * 4, Qt::Uninitialized);
    char* at = out.data();
    for (const char c : decimals) {
        // Where char is signed, 205 would be negative and fail both comparisons below.
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 100)
            *at++ = static_cast<char>('0' + byte / 100);
        if (byte >= 10)
            *at++ = static_cast<char>('0' + byte / 10 % 10);
        *at++ = static_cast<char>('0' + byte % 10);
        *at++ = ' ';
    }
    out.resize(static_cast<int>(at - out.constData()));
    return out;
}

QString LogLine::Text() const
{
    return decimals.isEmpty() ? text : text + QLatin1String(DecimalText());
}

void LogLineRelay::Append(const QString& text, const QColor& color, const QByteArray& decimals)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A batch's room at once, not grown line by line.
    if (filling.empty())
        filling.reserve(kBatchLines);
    filling.push_back({text, color, decimals});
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
        // The batches leave under the lock, but take runs after it is released, so a slow take
        // does not hold up Append.
        batches.swap(full);
        if (!filling.empty())
            batches.push_back(std::move(filling));
        filling = Lines();
    }
    for (Lines& batch : batches)
        take(std::move(batch));
}

StepRelay::StepRelay(QObject* parent)
    : QObject(parent)
{
}

StepRelay::~StepRelay() = default;

void StepRelay::Attach(LoaderThread* worker)
{
    connect(worker, &LoaderThread::logTrans, this, &StepRelay::Take, Qt::DirectConnection);
}

void StepRelay::Take(const QString& text, int flag)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (flag == 0) {
            if (stopped)
                return;
            given.caption = text;
            ++given.captions;
        }
        // Sent under the lock: a caption the stop counted is on its way before the stop returns.
        emit stepLine(text, flag);
    }
}

StepRelay::AtStop StepRelay::Stop(const std::function<void()>& request)
{
    // request runs with this lock held, so it must not lead back into Take or Stop on the same
    // thread: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    if (request)
        request();
    return given;
}
