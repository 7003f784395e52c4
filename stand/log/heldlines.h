#pragma once
// The exchange log's lines that this process could not hand over yet, and the files of their own that
// keep them beside the logs; with the appending of lines that the writer and they share.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

class QFile;

namespace logwriting {

// The three logs, in this order everywhere: the event log, the error log and the connection error
// log. Whether each is started afresh once it has outgrown its bound: the connection error log is
// kept whole, it is small and its history is what a stand fault is traced by.
constexpr int kLogs = 3;
constexpr bool kTurnsOver[kLogs] = {true, true, false};
using LogBytes = std::array<QByteArray, kLogs>;

// Writes all of bytes, or says why not: a full disk takes part of a write without a word, and the rest
// asked for again fails with the reason.
bool WriteWhole(QFile& file, const QByteArray& bytes, QString* reason);
// Appends lines to a log, on a line of their own when unsure (the file may end in the middle of a
// line: another program's, or a write that failed); whether they were all written. A write that fails
// is told (LogWriteNotice).
bool AppendLines(QFile& file, QByteArray bytes, bool unsure);
int64_t LineCount(const QByteArray& bytes);

// The lines that hand-overs of this process could not write while another program held the logs'
// lock, per folder (keyed by its event log's whole path) and log, oldest first: the older part in
// files of this program's own beside the logs once memory held too many, the newer in memory. Every
// hand-over that gets the lock of a folder takes them first (Take); a keeper thread tries the lock for
// them every few milliseconds, so that they are written once it is free even when no writer runs.
class HeldLines
{
public:
    static HeldLines& Instance();

    // Keeps bytes (emptied) behind what is held for the logs at paths already. startAfresh: the
    // opening of their writer has not yet looked whether a log is over its size (it does so before
    // its first lines are written), which the hand-over that writes them then does first.
    void Add(const QStringList& paths, LogBytes& bytes, bool startAfresh);

    // Under the logs' lock of the folder whose event log is eventLog: everything held for it, per log,
    // oldest first. Its files of its own are read back and removed. startAfresh tells whether the logs
    // are to be started afresh when over their size before these are written. The lines still count as
    // held (Lines) until the taker has written them and said so (Delivered with *lines): nobody reads
    // "nothing held" while they are on their way into the files.
    LogBytes Take(const QString& eventLog, bool* startAfresh, int64_t* lines);
    void Delivered(int64_t lines) { held -= lines; }

    int64_t Lines() const { return held; }
    int64_t LeftTotal() const { return leftTotal; }

    // See ORV_log_saver::EndHeldLines.
    QString End(unsigned long boundMs);

    ~HeldLines();
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;

private:
    // Memory holds up to this many bytes of a folder's lines; older ones go to files of their own.
    static constexpr int kMemoryBytes = 4 * 1024 * 1024;
    // How often the keeper tries the lock, real time.
    static constexpr int kKeeperTryMs = 10;

    struct Folder
    {
        std::array<QString, kLogs> paths;
        std::array<QString, kLogs> sides;
        LogBytes memory;
        int64_t lines = 0;
        bool startAfresh = false;
    };

    HeldLines();

    QStringList Folders() const;

    // The memory's lines to the end of the folder's files of its own, each made at its first line
    // beside its log under a name no other program's end uses ("eventlog-unwritten-<time>-<pid>.txt").
    static void Spill(Folder& folder);
    static QString SideName(const QString& log);

    // What is held for one folder, written under its logs' lock when no other program holds it.
    enum class Written { Done, Locked, Unreachable };
    Written WriteFolder(const QString& eventLog);

    void Keep();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::map<QString, Folder> folders;
    std::atomic<int64_t> held{0};
    std::atomic<int64_t> leftTotal{0};
    bool ending = false;
    std::thread keeper;
};

} // namespace logwriting
