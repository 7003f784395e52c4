#pragma once
// Keeps a loader worker's log lines for the window thread, which takes them when the job has ended.
// Nobody reads the extended log's lines before its document is written at the job's end, so the
// window thread is not woken for them while the job runs (waking it every few hundred lines cost
// both threads more than the lines' own handling). The worker's Log reaches Append directly, in the
// worker's thread, without a signal; the lines are kept in batches of kBatchLines, which are not
// moved again on their way to the file. The lines keep their order.
//
// The lines pass under a standard mutex, which the thread sanitizer sees.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class LoaderThread;

struct LogLine {
    LogLine() = default;
    LogLine(QString text, QColor color, QByteArray decimals = QByteArray())
        : text(std::move(text))
        , color(color)
        , decimals(std::move(decimals))
    {
    }

    QString text;
    QColor color;
    // Bytes that follow text in decimal, each with a blank behind it (a device's answer). They are
    // kept as bytes, a small part of their text's size: a long job's thousands of answers made as
    // text took more of the worker's time, in memory alone, than the rest of its lines.
    QByteArray decimals;

    // decimals as text.
    QByteArray DecimalText() const;
    // The whole line.
    QString Text() const;
};

class LogLineRelay
{
public:
    using Lines = std::vector<LogLine>;
    // Takes one batch, in the order the worker logged its lines.
    using TakeFn = std::function<void(Lines&& batch)>;
    // Lines per batch.
    static constexpr size_t kBatchLines = 500;

    // take runs in the thread that calls Deliver.
    explicit LogLineRelay(TakeFn take);
    ~LogLineRelay();
    LogLineRelay(const LogLineRelay&) = delete;
    LogLineRelay& operator=(const LogLineRelay&) = delete;

    // The worker's log lines from now on; called before the worker starts, and the relay outlives it.
    void Attach(LoaderThread* worker);
    // Any thread: one line behind those already kept.
    void Append(const QString& text, const QColor& color, const QByteArray& decimals = QByteArray());
    // Hands every kept line to take, batch by batch in their order (the window thread calls it once
    // the worker has ended).
    void Deliver();

private:
    TakeFn take;
    std::mutex mutex;
    // The full batches, and the one being filled.
    std::vector<Lines> full;
    Lines filling;
};
