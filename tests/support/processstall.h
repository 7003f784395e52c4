#pragma once
// Holds the whole test process (every thread) still for a while, as a loaded machine does: a child
// process stops this one, waits, and lets it go on. The caller returns once the process runs again.

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// StallProcess below, with the hangup already ignored.
inline bool StallWithHangupIgnored(int wallMs)
{
    const pid_t self = getpid();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Only calls that are safe in the child of a process with threads.
        timespec pause{wallMs / 1000, static_cast<long>(wallMs % 1000) * 1000000L};
        const bool stopped = kill(self, SIGSTOP) == 0;
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
        kill(self, SIGCONT);
        _exit(stopped ? 0 : 1);
    }
    // The stop reaches this thread while it waits here, at the caller's point of the run.
    int status = 0;
    pid_t done;
    do {
        done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True when the process was stopped for wallMs of real time and has been continued.
//
// A hangup is ignored for the stall's length, in this process and in the child that inherits it: when
// the shell that started the tests exits while the process is stopped (as a CI runner's may), its
// process group is orphaned with a stopped member, and the kernel sends the group a hangup (whose
// default ends the process) and a continue. An ignored signal is dropped when it is sent, not kept
// pending, so the hangup is gone before the continue lets the process run, and the old disposition,
// put back once the child has continued the process and ended, never sees it. (The orphaning sends
// nothing once no member is stopped.) The kernel's continue may end the stop early; the stall is then
// shorter, which every caller takes.
inline bool StallProcess(int wallMs)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous = {};
    if (sigaction(SIGHUP, &ignore, &previous) != 0)
        return false;
    const bool stalled = StallWithHangupIgnored(wallMs);
    sigaction(SIGHUP, &previous, nullptr);
    return stalled;
}

} // namespace testsupport
