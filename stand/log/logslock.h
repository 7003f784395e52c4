#pragma once
// The system's lock on a folder's exchange logs that every writer, of this program or another copy of
// it, holds while it hands lines over or starts a log afresh.

#include <atomic>
#include <cstdint>

namespace logwriting {

// Held while it lives by one writer of the logs of a folder, whichever process it is in: every
// writer takes it before it hands lines to the files or starts a log afresh, so that no log is
// emptied between its newest part being kept and lines another writer adds, and the lines of two
// writers never mix. It is the system's lock on the open event log (each opening of the file has
// its own, so that two openings of one process exclude each other too), dropped by the system with
// a writer that dies. Taken at each hand-over of lines, a lock file (made, synced to the disk and
// removed each time) would have the writers of a busy folder queue up behind it. The system's wait
// for the lock cannot be cut short, so the lock is tried: once by a running writer, whose lines are
// held when another program has it (see HeldLines), and in short slices up to a bound by a stop.
class LogsLock
{
public:
    // handle: the opening of the event log (-1: none, the lines go without the lock). The lock is
    // tried until the steady clock passes waitUntil (ms, see SteadyMs), once when it has passed
    // already; waiting (may be null) is set while another holds it and this one waits.
    LogsLock(int handle, std::atomic<bool>* waiting, int64_t waitUntil);
    ~LogsLock();
    LogsLock(const LogsLock&) = delete;
    LogsLock& operator=(const LogsLock&) = delete;

    static std::atomic<int>& WaitingWriters();
    static int64_t SteadyMs();

    // False when another program holds the lock: the lines it was taken for must not be written.
    bool Given() const { return given; }

    // Another writer holds the lock for one hand-over, a few milliseconds: a try every millisecond
    // takes it soon after, and costs nothing worth counting while it waits.
    static constexpr int kTryEveryMs = 1;

private:
    // Whether the lock is this writer's now. Without it (a file system that has no such locks) the
    // lines are still appended, as they are without the lock's handle.
    bool TryLock();

    int handle;
    bool given = true;
};

// How long a stop, and the program's end, waits for another program's lock (ORV_log_saver::LockWaitMs).
std::atomic<unsigned long>& LockWaitSetting();

} // namespace logwriting
