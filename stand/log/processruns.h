#pragma once
// Whether the program that left a log file of its own (named by its process id) still runs: one rule
// for the exchange logs' held lines and the loaders' live records.

#include <QtGlobal>

namespace logwriting {

// Whether the process of that id runs on this machine. The id of a program that ended may be
// another's by now: then its file waits for that one's end.
bool ProcessRuns(qint64 pid);

} // namespace logwriting
