#include "platform/syncedthread.h"

#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QEventLoop>

SyncedThread::SyncedThread(QObject* parent)
    : QThread(parent)
{
    // Connected before anyone else can connect, so it is the first of the finished handlers.
    connect(
        this, &QThread::finished, this, [this] { ends.fetch_add(1, std::memory_order_acq_rel); },
        Qt::DirectConnection);
}

bool SyncedThread::wait(unsigned long ms)
{
    // A look that cannot block is no wait, nor is one for a thread that never started or whose end
    // has been seen (the usual wait before a thread object goes).
    if (ms != 0 && QThread::isRunning())
        windowthread::WaitOnThisThread("a thread's end (SyncedThread::wait)");
    return Join(ms);
}

bool SyncedThread::Join(unsigned long ms)
{
    // Qt's wait() returns true only once the thread's finishing code is over (or it never ran).
    const bool ended = QThread::wait(ms);
    if (ended)
        static_cast<void>(ends.load(std::memory_order_acquire));
    return ended;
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
