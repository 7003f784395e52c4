#include "platform/syncedthread.h"

#include "platform/endclock.h"
#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct SyncedThread::Ends {
    std::mutex lock;
    std::condition_variable marked;
    unsigned begun = 0;
    unsigned ended = 0;
};

struct SyncedThread::EndMark {
    std::shared_ptr<Ends> ends;
    ~EndMark()
    {
        if (ends == nullptr)
            return;
        {
            const std::lock_guard<std::mutex> hold(ends->lock);
            ++ends->ended;
        }
        ends->marked.notify_all();
    }
};

SyncedThread::SyncedThread(QObject* parent)
    : QThread(parent)
    , ends(std::make_shared<Ends>())
{
    // In the new thread, before run(): its end mark, destroyed when the thread ends, after Qt's
    // finishing code (the system destroys a thread's thread-local objects once its function has
    // returned, and Qt's finishing code runs inside that function).
    connect(
        this, &QThread::started, this,
        [state = ends] {
            {
                const std::lock_guard<std::mutex> hold(state->lock);
                ++state->begun;
            }
            thread_local EndMark mark;
            mark.ends = state;
        },
        Qt::DirectConnection);
}

bool SyncedThread::wait(unsigned long ms)
{
    // A look that cannot block is no wait, nor is one for a thread that never started or whose end
    // has been seen (the usual wait before a thread object goes).
    if (ms == 0 || !QThread::isRunning())
        return Join(ms);
    windowthread::WaitOnThisThread("a thread's end (SyncedThread::wait)");
    if (!endclock::Running())
        return Join(ms);
    // During the program's end: how long each thread's end was waited for.
    const qint64 from = endclock::ElapsedMs();
    const bool ended = Join(ms);
    endclock::Phase(QStringLiteral("%1's end %2 after %3 ms")
                        .arg(QLatin1String(metaObject()->className()), QLatin1String(ended ? "waited for" : "not come"))
                        .arg(endclock::ElapsedMs() - from));
    return ended;
}

bool SyncedThread::Join(unsigned long ms)
{
    // Qt's wait() returns true only once the thread's finishing code is over (or it never ran); the
    // end mark follows at once, as the thread's function returns.
    if (!QThread::wait(ms))
        return false;
    std::unique_lock<std::mutex> hold(ends->lock);
    const auto marked = [this] { return ends->ended == ends->begun; };
    if (ms == 0)
        return marked();
    constexpr unsigned long kMarkBoundMs = 5000;
    if (ends->marked.wait_for(hold, std::chrono::milliseconds(std::min(ms, kMarkBoundMs)), marked))
        return true;
    if (ms < kMarkBoundMs)
        return false;
    // A thread the system ended by force may have made no mark: Qt's word is the last there is then.
    qWarning() << "SyncedThread: a thread that Qt saw end made no end mark within" << kMarkBoundMs << "ms";
    return true;
}

void SyncedThread::RunHandlingEvents(Priority priority)
{
    QEventLoop loop;
    connect(this, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    start(priority);
    loop.exec();
    WaitOutFinishing();
    QCoreApplication::processEvents();
}

void SyncedThread::WaitOutFinishing()
{
    Join(ULONG_MAX);
}

bool SyncedThread::Ended() const
{
    // Qt's finished-or-finishing state, then a wait that does not block: it is true only when
    // the finishing code is over. A thread never waits for itself.
    if (!QThread::isFinished() || QThread::currentThread() == this)
        return false;
    return const_cast<SyncedThread*>(this)->Join(0);
}

bool SyncedThread::isFinished() const
{
    return Ended();
}

bool SyncedThread::isRunning() const
{
    return QThread::isRunning() || (QThread::isFinished() && !Ended());
}
