#pragma once
// The exchange log's lines that this process could not hand over yet (another program held the logs'
// lock, or the disk refused them), and the files of their own that keep them beside the logs.

#include "stand/log/logappend.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class QFile;
class QTextCodec;

namespace logwriting {

// The lines that hand-overs of this process could not write, per folder (keyed by its event log's
// whole path) and log, oldest first: in files of this program's own beside the logs (or, where that
// disk refuses them, in the temporary folder), so that a program killed loses none of them, and those
// an earlier run left there; in memory only while a hand-over writes them or no file takes them, up
// to a bound beyond which lines are counted lost and the count goes into the log. Every
// hand-over that gets the lock of a folder writes them first (WriteHeld); a keeper thread tries the
// lock for them every few milliseconds, so that they are written once it is free even when no writer
// runs. A line is given up only once it is in the log: a file of its own is removed after its lines
// are, and what a full disk or an unwritable folder refused stays held, in order, and is tried again.
class HeldLines
{
public:
    static HeldLines& Instance();

    // Keeps bytes (emptied) behind what is held for the logs at paths already. startAfresh: the
    // opening of their writer has not yet looked whether a log is over its size (it does so before
    // its first lines are written), which the hand-over that writes them then does first. refused: a
    // write of them failed (they wait for the disk, not for a lock): tried again a while later.
    // codec: what the log's own word on lines lost beyond the memory's bound is encoded with. Lines
    // that would pass that bound send memory to files of their own first, on the calling thread.
    void Add(const QStringList& paths, LogBytes& bytes, bool startAfresh, bool refused = false,
             QTextCodec* codec = nullptr);

    // Files of their own that an earlier run left beside the logs at paths (its lines that it could
    // not write before it ended) are held from now on, before any line held later, oldest first, each
    // between the lines head(file) and tail that say that they come late (encoded by the caller). The
    // files of a program that still runs are left to it. first: lines that go before a log's first
    // such file (the header of a log made new). How many files were taken for each log.
    std::array<int, kLogs> TakeEarlierRuns(const QStringList& paths, const std::function<QByteArray(const QString&)>& head,
                                           const QByteArray& tail, const LogBytes& first = LogBytes());

    enum class Outcome { AllWritten, SomeLeft };
    // Under the logs' lock of the folder whose event log is eventLog: starts the logs that turn over
    // afresh when over their size if that is due (startAfresh, or held with the lines), then writes
    // everything held for the folder, oldest first, to files (the writer's open logs; null: opened
    // here by their paths). AllWritten when nothing of it is left: a caller's later lines may follow.
    // Else what was not written stays held before anything held later; after a failed write the next
    // tries come a while later (kRetryAfterFailureMs) unless evenAfterFailure.
    Outcome WriteHeld(const QString& eventLog, QFile* const files[kLogs], bool startAfresh, bool evenAfterFailure);

    int64_t Lines() const { return held; }
    // The lines held now for the folder whose event log is eventLog; any thread.
    int64_t Lines(const QString& eventLog) const;
    int64_t LeftTotal() const { return leftTotal; }
    // The bytes of held lines in memory now, of every folder; any thread.
    int64_t MemoryBytes() const { return inMemory; }
    // The lines given up for want of room since the process started (beyond kMemoryBytes); any thread.
    int64_t LostTotal() const { return lostTotal; }
    // Whether the last write of the held lines of the folder whose event log is eventLog (empty: of
    // any folder that holds lines) failed: a disk or folder refused them, not a lock.
    bool WriteFailing(const QString& eventLog = QString()) const;

    // See ORV_log_saver::EndHeldLines.
    QString End(unsigned long boundMs);

    ~HeldLines();
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;

    // After a write that failed, held lines are tried again this much later (real time), not at each
    // hand-over: a full disk refuses them all the same, and each try reads their files back.
    static constexpr int kRetryAfterFailureMs = 200;
    // Memory holds up to this many bytes of a folder's lines that neither the log nor a file of their
    // own took (a disk that stays full); the lines beyond it are counted and lost, and said so at once
    // and in the log's next line. Below 4 MiB, so that a log's bytes stay within one block of that size.
    static constexpr int kMemoryBytes = 4000000;
    // The folder under the temporary folder where files of their own go when the logs' disk refuses them.
    static QString FallbackFolder();

private:
    // How often the keeper tries the lock, real time.
    static constexpr int kKeeperTryMs = 10;

    // A file of held lines: this run's, or an earlier run's, whose lines go between a head and a tail.
    struct Side
    {
        QString path;
        int64_t lines = 0;
        bool earlier = false;
        QByteArray head;
        QByteArray tail;
    };
    struct Folder
    {
        std::array<QString, kLogs> paths;
        std::array<std::vector<Side>, kLogs> sides;
        LogBytes memory;
        int64_t lines = 0;
        bool startAfresh = false;
        // A hand-over writes its lines now: nothing goes to a file of its own, and no other takes them.
        bool writing = false;
        // When a write of its lines last failed (steady ms), -1 when the last one went through.
        int64_t failedAt = -1;
        // When its memory last failed to go to a file of its own (steady ms), -1 when it went.
        int64_t spillFailedAt = -1;
        // Lines lost beyond kMemoryBytes not yet said in the log; losing: every line added is lost
        // until memory has gone to the log or a file of its own, after which the count's line goes.
        int64_t lost = 0;
        bool losing = false;
        QTextCodec* codec = nullptr;
        // The last write of its lines failed (see WriteFailing).
        bool failing = false;
        // The earlier runs' files named to the technician already.
        QStringList toldEarlier;
    };
    // What a hand-over writes to one log: the bytes of a file of its own, or of memory.
    struct Part
    {
        QByteArray bytes;
        int64_t lines = 0;
        bool side = false;
        bool earlier = false;
        QString path;
    };
    using Parts = std::array<std::vector<Part>, kLogs>;

    HeldLines();

    QStringList Folders() const;
    // Under the mutex: what is held for the folder, marked as being written. False when another
    // hand-over writes it, or when it failed a short while ago (then its start afresh is kept with it).
    bool Take(Folder& folder, bool* startAfresh, bool evenAfterFailure, Parts* parts);
    // Under the mutex: gives up what went into the logs (written: bytes of each part, in order), its
    // files of their own removed; the rest stays held (in files of their own again). True when the
    // count of lines lost was held after it (MarkLost).
    bool Delivered(Folder& folder, const Parts& parts, const std::array<std::vector<qint64>, kLogs>& written);

    // The memory's lines to the end of the folder's files of its own, each made at its first line
    // beside its log under a name no other program's end uses ("eventlog-unwritten-<time>-<pid>.txt"),
    // or in FallbackFolder when that disk refuses it. Not while a hand-over writes them, nor within
    // kRetryAfterFailureMs of a refusal unless evenAfterFailure. Once memory is empty after lines were
    // lost, the count's line follows the lines before them (MarkLost).
    void Spill(Folder& folder, bool evenAfterFailure = false);
    static QString SideName(const QString& log, bool fallback);
    // Under the mutex: when lines were lost and memory has gone, the log's line that says how many,
    // held as the next line; the spell of losing ends. True when it was added.
    bool MarkLost(Folder& folder);
    // Under the mutex: the bytes of memory now (inMemory).
    void Recount();

    // What is held for one folder, written under its logs' lock when no other program holds it.
    enum class Written { Done, Locked, Unreachable, Failed };
    Written WriteFolder(const QString& eventLog, bool evenAfterFailure);

    void Keep();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::map<QString, Folder> folders;
    std::atomic<int64_t> held{0};
    std::atomic<int64_t> leftTotal{0};
    std::atomic<int64_t> inMemory{0};
    std::atomic<int64_t> lostTotal{0};
    bool ending = false;
    std::thread keeper;
};

} // namespace logwriting
