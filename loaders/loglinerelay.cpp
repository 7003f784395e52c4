#include "loaders/loglinerelay.h"

#include "loaders/loaderthread.h"

#include <QMutexLocker>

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
    QMutexLocker lock(&mutex);
    waiting.append({text, color});
    if (posted)
        return;
    posted = true;
    QMetaObject::invokeMethod(this, &LogLineRelay::Deliver, Qt::QueuedConnection);
}

void LogLineRelay::Deliver()
{
    QVector<QPair<QString, QColor>> lines;
    {
        QMutexLocker lock(&mutex);
        lines.swap(waiting);
        posted = false;
    }
    for (const auto& line : lines)
        take(line.first, line.second);
}
