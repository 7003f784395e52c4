#include "stand/log/logslock.h"

#include "platform/windowthread.h"
#include "stand/log/orv_log_saver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/file.h>
#include <sys/stat.h>

namespace logwriting {

// One per log file that a holder of this process has open, shared by every opening of it.
struct LogsLock::Own
{
    std::mutex mutex;
    int users = 0;
};

namespace {

std::atomic<int64_t> waitsBegun{0};

using FileKey = std::pair<dev_t, ino_t>;

struct OwnLocks
{
    std::mutex mutex;
    std::map<FileKey, LogsLock::Own> files;
};

// Never destroyed: the held lines' end, at the process's exit, takes the lock after other statics are gone.
OwnLocks& TheOwnLocks()
{
    static OwnLocks* const locks = new OwnLocks;
    return *locks;
}

// The file's own lock, counted as used until Leave; null when the opening names no file fstat knows.
LogsLock::Own* Enter(int handle, FileKey* key)
{
    struct stat status = {};
    if (::fstat(handle, &status) != 0)
        return nullptr;
    *key = FileKey(status.st_dev, status.st_ino);
    OwnLocks& locks = TheOwnLocks();
    std::lock_guard<std::mutex> guard(locks.mutex);
    LogsLock::Own& own = locks.files[*key];
    ++own.users;
    return &own;
}

void Leave(LogsLock::Own* own)
{
    OwnLocks& locks = TheOwnLocks();
    std::lock_guard<std::mutex> guard(locks.mutex);
    if (--own->users > 0)
        return;
    for (auto found = locks.files.begin(); found != locks.files.end(); ++found) {
        if (&found->second == own) {
            locks.files.erase(found);
            return;
        }
    }
}

} // namespace

LogsLock::LogsLock(int handle, std::atomic<bool>* waiting, int64_t waitUntil)
    : handle(handle)
{
    if (handle < 0)
        return;
    // The program's end waits one bound in all, not one per writer that ends in it.
    waitUntil = std::min(waitUntil, EndBoundAt().load());
    // Told before the first try: whether another program holds the lock just now is chance.
    if (waitUntil > SteadyMs())
        windowthread::WaitOnThisThread("the logs' lock (ORV_log_saver)");
    FileKey key;
    own = Enter(handle, &key);
    bool counted = false;
    for (;;) {
        if (own != nullptr && !own->mutex.try_lock()) {
            // This process's holder writes, and lets go once it has.
            windowthread::WaitOnThisThread("the logs' lock of this process (ORV_log_saver)");
            own->mutex.lock();
        }
        ownHeld = own != nullptr;
        if (TryLock())
            break;
        // Refused with every holder of this process behind: another program holds it.
        if (ownHeld) {
            own->mutex.unlock();
            ownHeld = false;
        }
        if (SteadyMs() >= waitUntil) {
            this->handle = -1;
            given = false;
            break;
        }
        if (!counted) {
            counted = true;
            ++waitsBegun;
            ++WaitingWriters();
            if (waiting != nullptr)
                *waiting = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kTryEveryMs));
    }
    if (counted) {
        --WaitingWriters();
        if (waiting != nullptr)
            *waiting = false;
    }
}

LogsLock::~LogsLock()
{
    if (handle >= 0)
        ::flock(handle, LOCK_UN);
    if (ownHeld)
        own->mutex.unlock();
    if (own != nullptr)
        Leave(own);
}

std::atomic<int>& LogsLock::WaitingWriters()
{
    static std::atomic<int> count{0};
    return count;
}

int64_t LogsLock::WaitsBegun()
{
    return waitsBegun.load();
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

std::atomic<int64_t>& EndBoundAt()
{
    static std::atomic<int64_t> at{INT64_MAX};
    return at;
}

std::atomic<unsigned long>& LockWaitSetting()
{
    static std::atomic<unsigned long> ms{ORV_log_saver::kLockWaitMs};
    return ms;
}

} // namespace logwriting
