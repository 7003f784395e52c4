#pragma once
// Carries a loader worker's log lines to the window thread in batches. The worker's sendData reaches
// the relay directly, in the worker's thread; the window thread takes every line waiting at once.
// A job of thousands of exchanges, ten lines each, wakes the window thread once per kBatchLines
// lines instead of once per line or per exchange (each wake-up costs both threads tens of
// microseconds, more than the lines' own handling); the rest goes with the last delivery after the
// worker has ended. The lines keep their order.
//
// The lines pass under a standard mutex, which the thread sanitizer sees. The event that wakes the
// window thread carries nothing: it is posted after the lines are in place and the mutex is
// released, and the worker touches nothing of it afterwards.

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>
#include <vector>

class LoaderThread;

struct LogLine {
    QString text;
    QColor color;
};

class LogLineRelay : public QObject
{
    Q_OBJECT

public:
    using Lines = std::vector<LogLine>;
    // Takes one batch, in the order the worker logged its lines.
    using TakeFn = std::function<void(Lines&& batch)>;
    // Lines that wait before the relay's thread is woken for them.
    static constexpr size_t kBatchLines = 500;

    // take runs in the thread the relay lives in, once for every batch.
    explicit LogLineRelay(TakeFn take, QObject* parent = nullptr);
    ~LogLineRelay() override;

    // The worker's log lines from now on.
    void Attach(LoaderThread* worker);
    // Any thread: one line behind those already waiting; the kBatchLines-th waiting line wakes the
    // relay's thread.
    void Append(const QString& text, const QColor& color);
    // Hands every waiting line to take; the relay's thread calls it (also once after the worker ends).
    void Deliver();

protected:
    void customEvent(QEvent* event) override;

private:
    TakeFn take;
    std::mutex mutex;
    Lines waiting;
    // A wake-up is on its way: the lines appended meanwhile go with its batch.
    bool posted = false;
};
