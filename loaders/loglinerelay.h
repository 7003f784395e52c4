#pragma once
// Carries a loader worker's log lines to the window thread in batches. The worker's sendData reaches
// the relay directly, in the worker's thread; the window thread takes every line waiting at once.
// A job of thousands of exchanges, ten lines each, then posts an event (and wakes the window thread)
// once per batch instead of once per line; the lines keep their order.

#include <QColor>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

class LoaderThread;

class LogLineRelay : public QObject
{
    Q_OBJECT

public:
    using TakeFn = std::function<void(const QString&, const QColor&)>;

    // take runs in the thread the relay lives in, once for every line.
    explicit LogLineRelay(TakeFn take, QObject* parent = nullptr);
    ~LogLineRelay() override;

    // The worker's log lines from now on.
    void Attach(LoaderThread* worker);
    // Hands every waiting line to take; the relay's thread calls it (also once after the worker ends).
    void Deliver();

private:
    void Append(const QString& text, const QColor& color);

    TakeFn take;
    QMutex mutex;
    QVector<QPair<QString, QColor>> waiting;
    bool posted = false;
};
