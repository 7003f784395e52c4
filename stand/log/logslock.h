#pragma once
// The system's lock on a folder's exchange logs that every writer, of this program or another copy of
// it, holds while it hands lines over or starts a log afresh.

#include <atomic>
#include <cstdint>

namespace logwriting {

// Held while it lives by one writer of the logs of a folder, whichever process it is in: every
// writer takes it before it hands lines to the files or starts a log afresh, so that no log is
// emptied between its newest part being kept and lines another writer adds, and the lines of two
// writers never mix. Between processes it is the system's lock on the open event log, dropped by the
// system with a writer that dies. Taken at each hand-over of lines, a lock file (made, synced to the
// disk and removed each time) would have the writers of a busy folder queue up behind it.
//
// Within the process the holders of one log (writers, the keeper of held lines, the program's end)
// go one after the other behind a mutex of that file, found by its device and inode, so that every
// opening of it shares one: a holder of this process only writes while it holds the lock, so the next
// one waits for it, however long it writes (4 MB of held lines, on a slow disk), and never takes it
// for another program, nor holds its lines for it. Only the system's lock, tried with that mutex held,
// can then be refused, and then it is another program's: the system's wait for it cannot be cut
// short, so it is tried, once by a running writer, whose lines are held (see HeldLines), and in short
// slices up to a bound by a stop, without the mutex meanwhile, so that no holder of this process waits
// behind one that waits for another program.
class LogsLock
{
public:
    // handle: the opening of the event log (-1: none, the lines go without the lock). Another
    // program's lock is tried until the steady clock passes waitUntil (ms, see SteadyMs), once when it
    // has passed already; waiting (may be null) is set while another program holds it and this one
    // waits.
    LogsLock(int handle, std::atomic<bool>* waiting, int64_t waitUntil);
    ~LogsLock();
    LogsLock(const LogsLock&) = delete;
    LogsLock& operator=(const LogsLock&) = delete;

    // The holders that wait for another program's lock now (never those that wait for this process's own).
    static std::atomic<int>& WaitingWriters();
    // How many waits for another program's lock this process has begun (a holder refused while its
    // bound was still ahead; one that tries once is none): one bound for the program's end is one wait,
    // however many writers end in it.
    static int64_t WaitsBegun();
    static int64_t SteadyMs();

    // False when another program holds the lock: the lines it was taken for must not be written.
    bool Given() const { return given; }

    // Another program's writer holds the lock for one hand-over, a few milliseconds: a try every
    // millisecond takes it soon after, and costs nothing worth counting while it waits.
    static constexpr int kTryEveryMs = 1;

    struct Own;

private:
    // Whether the lock is this writer's now. Without it (a file system that has no such locks) the
    // lines are still appended, as they are without the lock's handle.
    bool TryLock();

    int handle;
    bool given = true;
    // The process's own lock of the file (null: no file, or one fstat cannot name), and whether it is held.
    Own* own = nullptr;
    bool ownHeld = false;
};

// Where every wait for another program's lock ends once the program's end is asked (SteadyMs;
// INT64_MAX before): one bound for the whole end, whoever waits (ORV_log_saver::SetEndCause).
std::atomic<int64_t>& EndBoundAt();

// How long a stop, and the program's end, waits for another program's lock (ORV_log_saver::LockWaitMs).
std::atomic<unsigned long>& LockWaitSetting();

} // namespace logwriting
