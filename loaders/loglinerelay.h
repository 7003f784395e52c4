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
#include <QObject>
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

// Carries a loader worker's step lines (its logTrans: a step's caption, its result, the job's marks
// and reason) to the window, which shows the caption in its status line and logs it with the step's
// first result, and takes the window's stop of the job under the same lock as the captions. So the
// step the short log names for a stopped job is the one the window shows once the stop is asked, and
// the one the job was in: a caption the worker gave before the stop is shown at once when the stop is
// asked, even while it is still on its way to the window (queued behind the technician's answer); one
// it gives after is no step of the job, which the stop refuses at its first command, and never
// reaches the window. Before, the window logged whatever caption reached its status line before the
// step's result: a caption given after the stop's answer (the worker between two steps, the next
// step's first command still to come) reached the line during the stop's wait and named the short
// log's step, though the window closed right after and never showed it.
class StepRelay : public QObject
{
    Q_OBJECT

public:
    explicit StepRelay(QObject* parent = nullptr);
    ~StepRelay() override;

    // The worker's step lines from now on (in its thread, as it gives them); called before it starts.
    void Attach(LoaderThread* worker);

    // What the job had shown when its stop was asked.
    struct AtStop {
        // The caption of the step the job is in; empty before its first.
        QString caption;
        // How many captions the job gave before the stop (those the window shows).
        int captions = 0;
    };
    // The window thread: asks the job's stop (request, under the lock the captions take), after which
    // no caption of the worker reaches the window.
    AtStop Stop(const std::function<void()>& request);

signals:
    // A step line the window takes (queued to the window thread).
    void stepLine(QString text, int flag);

private:
    // The worker's thread: a caption after the stop goes nowhere, the rest on to the window.
    void Take(const QString& text, int flag);

    std::mutex mutex;
    bool stopped = false;
    AtStop given;
};
