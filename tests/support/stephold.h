#pragma once
// Holds a worker (a stand thread, a run) at a step of its work, named by the debug line it writes
// there, until the test has done what the row does at that step (a close, a stop), and keeps every
// debug line written from then on.

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <utility>

namespace testsupport {

class StepHold
{
public:
    // at: the line to hold at (empty: none); after: a line that must have come first (empty: none).
    // Only a thread other than the window thread is held.
    StepHold(QString at, QString after)
        : at(std::move(at))
        , after(std::move(after))
    {
        previous = qInstallMessageHandler(&StepHold::Take);
        Current().store(this);
    }
    ~StepHold()
    {
        released = true;
        qInstallMessageHandler(previous);
        Current().store(nullptr);
    }
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;

    // Whether a worker waits at the step.
    bool Held() const { return held.load(); }
    // Lets it go on; the lines written from now on are kept.
    void Release()
    {
        marking = true;
        released = true;
    }
    // The lines written since the release.
    QStringList LinesAfter() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return linesAfter;
    }

private:
    // Standard atomics and a standard lock: the workers' lines reach the test through them, which the
    // thread sanitizer sees (Qt's own locks it does not).
    static std::atomic<StepHold*>& Current()
    {
        static std::atomic<StepHold*> current{nullptr};
        return current;
    }
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        StepHold* self = Current().load();
        if (self == nullptr)
            return;
        if (self->marking) {
            const std::lock_guard<std::mutex> lock(self->mutex);
            self->linesAfter << message;
        }
        if (self->after.isEmpty() || message.contains(self->after))
            self->armed = true;
        const bool worker = QThread::currentThread() != qApp->thread();
        if (worker && self->armed && !self->held && !self->at.isEmpty() && message.contains(self->at)) {
            self->held = true;
            // A row that never releases fails on its own; the worker is not kept beyond this.
            QElapsedTimer clock;
            clock.start();
            while (!self->released && clock.elapsed() < 20000)
                QThread::msleep(1);
        }
        if (type != QtDebugMsg && self->previous != nullptr)
            self->previous(type, context, message);
    }

    const QString at;
    const QString after;
    std::atomic<bool> armed{false};
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::atomic<bool> marking{false};
    QtMessageHandler previous = nullptr;
    mutable std::mutex mutex;
    QStringList linesAfter;
};

} // namespace testsupport
