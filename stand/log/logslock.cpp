#include "stand/log/logslock.h"

#include "platform/windowthread.h"
#include "stand/log/orv_log_saver.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/file.h>

namespace logwriting {

LogsLock::LogsLock(int handle, std::atomic<bool>* waiting, int64_t waitUntil)
    : handle(handle)
{
    // Told before the first try: whether another program holds the lock just now is chance.
    if (handle >= 0 && waitUntil > SteadyMs())
        windowthread::WaitOnThisThread("the logs' lock (ORV_log_saver)");
    if (handle < 0 || TryLock())
        return;
    if (waiting != nullptr)
        *waiting = true;
    ++WaitingWriters();
    while (!TryLock()) {
        if (SteadyMs() >= waitUntil) {
            this->handle = -1;
            given = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kTryEveryMs));
    }
    --WaitingWriters();
    if (waiting != nullptr)
        *waiting = false;
}

LogsLock::~LogsLock()
{
    if (handle >= 0)
        ::flock(handle, LOCK_UN);
}

std::atomic<int>& LogsLock::WaitingWriters()
{
    static std::atomic<int> count{0};
    return count;
}

int64_t LogsLock::SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool LogsLock::TryLock()
{
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR) {
            handle = -1;
            return true;
        }
    }
}

std::atomic<unsigned long>& LockWaitSetting()
{
    static std::atomic<unsigned long> ms{ORV_log_saver::kLockWaitMs};
    return ms;
}

} // namespace logwriting
