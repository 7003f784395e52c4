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

// True when the process was stopped for wallMs of real time and has been continued.
inline bool StallProcess(int wallMs)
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

} // namespace testsupport
