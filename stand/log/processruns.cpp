/*
 * Probes a process id with signal 0, which checks the target but delivers nothing.
 */
#include "stand/log/processruns.h"

#include <cerrno>

#include <signal.h>

namespace logwriting {

bool ProcessRuns(qint64 pid)
{
    // To kill, zero or a negative id would mean a process group.
    if (pid <= 0 || pid > 0x7fffffff)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace logwriting
