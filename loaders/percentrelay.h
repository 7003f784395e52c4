#pragma once
// Carries a loader worker's percent to the window thread at a pace the technician can follow. A
// small file's pages go by in tens of milliseconds, and a queued signal per percent woke the window
// thread a hundred times a job to repaint the bar (each wake-up and repaint costing both threads
// more than the percent is worth). A percent that comes after a quiet spell is shown at once; while
// they come quickly the bar takes the latest one every kIntervalMs. The last one is shown when the
// job has ended (Deliver), so the bar always ends on the worker's last value.
//
// The value passes under a standard mutex; the event that wakes the window thread carries nothing,
// and is made on that thread (it reads it: an application's event filter reads every event's type),
// the worker only handing it over.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

class LoaderThread;

class PercentRelay : public QObject
{
    Q_OBJECT

public:
    using ShowFn = std::function<void(int percent)>;
    // The shortest time between two percents shown while they come quickly (real time: it is what
    // the technician sees, not the stand's clock). A 252 KB job's percents come every 0.7 s: at
    // half a second each was shown, and its pause ended by a wake-up of its own, about two thirds of
    // the window thread's time during the job.
    static constexpr int kIntervalMs = 1000;

    // show runs in the thread the relay lives in; intervalMs is kIntervalMs but in tests.
    explicit PercentRelay(ShowFn show, int intervalMs = kIntervalMs, QObject* parent = nullptr);
    ~PercentRelay() override;

    // The worker's sendPercent from now on.
    void Attach(LoaderThread* worker);
    // Any thread: the newest percent; wakes the relay's thread unless a wake-up or a pause is on.
    void Append(int percent);
    // The relay's thread: shows a percent not yet shown and ends the pause (after the worker ended).
    void Deliver();

protected:
    void customEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Shows the newest percent when it has not been shown; false when there was none.
    bool ShowNewest();
    // Ends a pause: the next percent wakes the relay's thread again (or is shown now, when one
    // came in the meantime and the pause goes on).
    void Release();
    // The relay's thread, under the mutex, as the next percent may wake it: the event it will post.
    void MakeWakeUp();

    ShowFn show;
    const int intervalMs;
    std::mutex mutex;
    int newest = 0;
    bool fresh = false;
    // A wake-up is on its way or a pause is on: a percent is only kept.
    bool posted = false;
    // The event the next wake-up posts, made on the relay's thread; none while one is on its way.
    std::unique_ptr<QEvent> wakeUp;
    QBasicTimer pause;
    QElapsedTimer sinceShown;
};
