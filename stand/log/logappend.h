#pragma once
// How the exchange log's writers put lines into a file: whole lines or none, every failure told; and
// the tests' stand-in for a disk that refuses them.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class QFile;

namespace logwriting {

// The three logs, in this order everywhere: the event log, the error log and the connection error
// log. Whether each is started afresh once it has outgrown its bound: the connection error log is
// kept whole, it is small and its history is what a stand fault is traced by.
constexpr int kLogs = 3;
constexpr bool kTurnsOver[kLogs] = {true, true, false};
using LogBytes = std::array<QByteArray, kLogs>;

// Writes all of bytes, or says why not: a full disk takes part of a write without a word, and the rest
// asked for again fails with the reason. done (may be null): the bytes that went to the file.
bool WriteWhole(QFile& file, const QByteArray& bytes, QString* reason, qint64* done = nullptr);

// Appends lines to a log, on a line of their own when unsure (the file may end in the middle of a
// line: another program's, or a write that failed). Returns how many bytes of bytes are in the file:
// all of them, or, when a write failed (told, LogWriteNotice), the whole lines before it; a line that
// the failure cut short is taken off the file again, so that it goes in whole later. allOrNothing: a
// failure takes off everything this call wrote (a file of held lines is in the log whole or not at all).
// log: the whole path of the event log of the folder whose lines these are, whose spell of failures a
// failure belongs to (see LogWriteNotice::Failed).
qint64 AppendLines(QFile& file, const QByteArray& bytes, bool unsure, bool allOrNothing, const QString& log);

int64_t LineCount(const QByteArray& bytes);

// Reserves room on the disk for the file's bytes from from (its end, or the end of the room its writer
// reserved before) up to upTo, without changing what the file holds (its size stays): a write within that room cannot then be refused for want of space, so
// that a document written over its own end is never left cut by a full disk. False, with the reason,
// when the disk has not that much room; true where the file system cannot reserve (a write there may
// still fail, and its writer puts back what it wrote over).
bool ReserveRoom(QFile& file, qint64 from, qint64 upTo, QString* reason);
// Writes all of bytes where the file stands, into room that ReserveRoom reserved: the tests' stand-in
// for a full disk does not refuse it, as the disk does not. False, with the reason, on a failure all
// the same (an error of the disk itself).
bool WriteInRoom(QFile& file, const QByteArray& bytes, QString* reason);

// For tests: a disk that refuses the logs' writes, and those of their files of their own, as a full
// disk or a folder this program may not write do. Every write of the exchange log passes WriteWhole,
// every reservation of room (the loaders' records) ReserveRoom: a full disk reserves what it has left.
namespace writefault {
enum class Kind { None, DiskFull, Unwritable };
// DiskFull lets bytesLeft more bytes through, then refuses every write ("No space left on device");
// Unwritable refuses every write ("Permission denied"); None ends it. under (folders): only the files
// in them are refused, as the disk of those folders' logs does (none: every file).
void Set(Kind kind, qint64 bytesLeft = 0, const QStringList& under = QStringList());
// Called with the file's name before each write (null: none), on the writing thread, before the
// fault set is read for it.
void Watch(std::function<void(const QString& fileName)> watch);
} // namespace writefault

} // namespace logwriting
