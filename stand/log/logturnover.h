#pragma once
// The size bound of the program's log files and how a log over it is started afresh: one rule for the
// exchange logs and the loaders' logs.

#include <QString>

class QFile;

namespace logturnover {

// A log past this size is started afresh at its next opening, its newest part kept in its previous
// file: one generation kept, within the same bound.
constexpr qint64 kMaxKeptSize = 1025023;

// The previous file of a log: ".old" before its suffix ("logs/eventlog.txt": "logs/eventlog.old.txt").
QString PreviousName(const QString& logName);

// When the log (open or not) is larger than kMaxKeptSize: its newest kMaxKeptSize bytes, from the first
// whole line in them, replace its previous file, and the log is emptied. True when it was started
// afresh. A previous file that cannot be written leaves the log as it is, appended to (and growing)
// rather than lost, with a warning.
bool StartAfreshWhenOver(QFile& log);

} // namespace logturnover
