#pragma once
// The exchange log writer: a thread that turns queued log events into lines of the three log files.

#include "platform/syncedthread.h"
#include "stand/log/logappend.h"
#include "stand/log/orv_log_clock.h"
#include "stand/log/orv_log_queue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>

class ORV_log_event;
class QFile;
class QTextCodec;

class ORV_log_saver : public SyncedThread
{
    Q_OBJECT

public:
    // suppress: when not 0 the files are never opened and event and error lines are dropped.
    explicit ORV_log_saver(int suppress = 0, QObject* parent = nullptr);
    ~ORV_log_saver() override;

    // Takes and opens the three files shared by every writer of the process. False when the folder or
    // a file cannot be made, when the suppress flag is set, or when another writer holds the files:
    // such a writer keeps nothing, logs nothing and never touches the other writer's files.
    // A writer that already holds the files gets true again.
    // Writers of other processes may use the same folder: every opening appends, and a log over its
    // size is started afresh (its newest part kept as its previous file) by one writer at a time,
    // under the system's lock on the event log that every writer also holds while it hands lines over.
    // That lock is not taken here: the start lines and the start afresh wait for the first hand-over,
    // in the writer thread (or in LogStop for a writer never started).
    bool OpenLogs();

    // One line each; nothing when this writer does not hold the files. The suppress flag silences the
    // first two only.
    void WriteEventLine(const QString& line);
    void WriteErrorLine(const QString& line);
    void WriteConnErrorLine(const QString& line);

    // Entries queued and not written yet.
    int QueuedCount() const;
    // Whether the writer waits for another program's lock on the logs (see OpenLogs); any thread.
    // Only a stop waits, up to LockWaitMs; a running writer tries the lock once per hand-over.
    bool WaitingForLock() const;
    // Whether any writer of the process waits for it: for a window that waits for work whose writer
    // it cannot reach (made and ended on another thread); any thread.
    static bool AnyWaitingForLock();

    // Lines that a hand-over could not write, because another program held the logs' lock or the disk
    // refused them (full, or the folder not writable), are kept for the process, never dropped: the
    // next hand-over of their folder that gets the lock and can write, this writer's, a later
    // writer's, or the process's keeper thread that tries it every few milliseconds (a while after a
    // refusal), writes them before any later line, in order. They are in files of their own beside
    // the logs (in the temporary folder when that disk refuses them) within a pass of the keeper
    // after they are held, so that a program killed loses only what its writer had not handed over
    // yet (at most kFlushAfterMs); the files are read back into the logs and removed once their
    // lines are there. What is held when the program ends (EndHeldLines) stays in those files, which
    // the next start writes into the logs, marked as late (see OpenLogs, WriteEarlierRuns). Memory
    // keeps only what no file takes (a full disk), up to a bound beyond which lines are lost,
    // counted, and said (LosingText at once, LostHereText in the log). No producer waits for the lock.
    // The lines held now, and the lines that hand-overs left held so far (it never goes down); any thread.
    static int64_t LinesHeld();
    static int64_t LinesLeftHeld();
    // What the windows and the program's warnings say of lines held (for the lock, or for the disk
    // that refused the last try of the folder whose event log is eventLog, empty: of any folder), of
    // lines that the program's end left in files of their own (their paths in files), of lines it
    // could write nowhere, and of an earlier run's files whose lines wait.
    static QString HeldText(int64_t lines, const QString& eventLog = QString());
    static QString SideFilesText(int64_t lines, const QStringList& files);
    static QString LostText(int64_t lines);
    static QString EarlierWaitText(const QStringList& files);
    // What the windows are told the moment held lines pass the memory's bound (bytes) and are lost, and
    // the log's line where they would have been, with their count.
    static QString LosingText(int64_t bytes);
    static QString LostHereText(int64_t lines, int64_t bytes);
    // The program's start: the files of their own that an earlier run left beside the logs of the
    // working folder are written into the logs from now on (the keeper thread does), before any other
    // line, each between lines that say they come late; while the logs refuse them they stay where
    // they are, named in LogWriteNotice's word. The first opening of the logs (OpenLogs) does the same
    // for its folder; a folder without an event log yet is left to it.
    static void WriteEarlierRuns();
    // The program's end: waits up to boundMs (real time) for another program's lock on the logs
    // to write what is held, then writes what is left to files of its own beside the logs, which
    // the warning and the returned text name (empty when nothing was left). The process's end calls
    // it with the usual bound in any case; the program calls it while its texts are translated.
    static QString EndHeldLines(unsigned long boundMs);
    static QString EndHeldLines() { return EndHeldLines(LockWaitMs()); }
    // The program's run: from BeginRun on (the program's start), the logs' session is the run's, not
    // each writer's. The first opening of a folder's logs in the run writes "Program started" there;
    // a writer's end (a connection's, a window's) writes no end line; the run's end (EndRun) writes
    // the one end line, after every other line of the run. A writer outside a run (a tool or a test
    // of the writer alone) begins and ends a session of its own, as before.
    static void BeginRun();
    // The program's end is asked: cause is the system's request (the signal's name, "SIGTERM"), empty
    // for the technician's close. The first request wins: a later one (a second signal, the close the
    // signal brings) changes neither the cause nor the end's bound. From the first on, every wait of the
    // end for another program's lock on the logs (a writer's stop, EndHeldLines) ends at one bound
    // (LockWaitMs) from that request, whoever waits: what is still held then goes to files of its own
    // at once. Only in a run: outside one no program ends.
    static void SetEndCause(const QString& cause);
    // The technician's close was refused after all (the exit's question answered No): no end is asked.
    // A system's request stays.
    static void WithdrawEndCause();
    // The real-time point (LogsLock::SteadyMs) where the end's waits for the lock end; INT64_MAX while
    // no end is asked.
    static int64_t EndBoundAt();
    // The end line that the run's end (or a writer outside a run) puts into each log (without its
    // date and full stop): with the system's request when one ended it.
    static QString EndLineStart();
    // The run's end, its writers gone: the one end line of the run, in the logs of the working folder,
    // once, where the run has written to them or its end was asked (SetEndCause; a short session of the
    // logs' own, with the run's start line where the run had none yet). Lines written before it (the
    // supply that may still be on) stand before it.
    static void EndRun();
    // Whether the run has begun (BeginRun); for a writer's end.
    static bool InRun();
    // Forgets the run and the end's cause: only for a test that starts the program's run afresh.
    static void ResetRunForTest();

    // The real-time span without any written event after which a stop warns that the writer is slow to
    // end. The stop still waits for it: a writer is never terminated in the middle of a line.
    static constexpr unsigned long kStopStallMs = 5000;
    // How long a stop, and the program's end, waits for another program's lock on the logs, in real
    // time (the other program's hold does not follow this one's stand clock), before it leaves the
    // lines still to be written held (see LinesHeld): another writer holds the lock for one hand-over
    // of lines, or a log's start afresh, which takes milliseconds, a second on a disk that is very
    // slow; a program that holds it longer is stopped or hung, and the technician, whose window waits
    // for the stop, must be able to go on. Tests set a shorter one (SetLockWaitMs).
    static constexpr unsigned long kLockWaitMs = 3000;
    static unsigned long LockWaitMs();
    static void SetLockWaitMs(unsigned long ms);
    // How often a stop whose thread has hooked its waits calls the hook while it waits for the writer.
    static constexpr unsigned long kHookedStopSliceMs = 10;
    static constexpr uint32_t kPassMs = 10;
    // The longest a written line stays in the writer's buffers before it is handed to the system, on
    // the stand's clock: a program that dies keeps its log but the last half second, however often
    // events come. A line of the error or connection error log is handed over at the end of its pass.
    static constexpr uint32_t kFlushAfterMs = 500;

public slots:
    // The module signals carry whole frames (header first); answer_length is the number of answer bytes
    // received, header included.
    void append_data(const uint8_t* input, const uint8_t* output, uint16_t answer_length);
    void append_data_error_response(const uint8_t* input, uint8_t errcode);
    void append_message(QString message);
    // Writes everything still queued, then the end lines, and closes and releases the files (the
    // writer thread does, when it runs). Safe to call again: a writer that no longer holds the files
    // writes nothing.
    void LogStop();

protected:
    void run() override;

private:
    // Lines of one batch are gathered per file and written to it at once.
    struct Pending
    {
        QFile* file = nullptr;
        QByteArray bytes;
        // Started afresh at the opening when over its size.
        bool turnsOver = false;
        // The file may end in the middle of a line: at the opening, and after a write that failed.
        bool unsure = false;
    };

    void WriteBatch(const ORV_log_queue::Batch& batch);
    void WriteEntry(const ORV_log_queue::Entry& entry);
    void WriteEvent(const ORV_log_event& event);
    void WriteQueued();
    // Hands the pending lines to the files: once a line has waited kFlushAfterMs, or at once when
    // an error line was written.
    void FlushIfDue(bool idle);
    // Every file's pending lines to the system, all under the logs' lock (see OpenLogs), after the
    // opening's start afresh when that is still due and the lines held before them. A write that
    // fails is told (LogWriteNotice), and what it left unwritten is held (HeldLines).
    void Deliver();
    QByteArray Encoded(const QString& line) const;
    // Lines wait in memory until they are delivered, or until they pass kPendingBytes.
    void Put(Pending& pending, const QString& line);
    void PutEvent(const QString& line);
    void PutError(const QString& line);
    void PutConnError(const QString& line);
    void WriteLine(QFile* file, const QString& line);
    // Leaves the pending lines, or one line for a file, held (HeldLines): behind another program's
    // lock, or behind lines held before them. refused: a write of it failed, it waits for the disk.
    void Hold();
    void Hold(QFile* file, const QByteArray& line, bool refused);
    // Holds the files of their own that an earlier run left beside the logs at paths, marked as late
    // in the codec's words (first: see HeldLines::TakeEarlierRuns); how many for each log.
    static std::array<int, logwriting::kLogs> TakeEarlierRuns(const QStringList& paths, QTextCodec* codec,
                                                              const logwriting::LogBytes& first = logwriting::LogBytes());
    void CloseLogs();

    int suppress;
    QFile* eventLog = nullptr;
    QFile* errorLog = nullptr;
    QFile* connErrLog = nullptr;
    // The queue holds the entries as copied frames and texts (the events are made by the writer); it
    // has its own lock, the one lock that the exchanging threads and the writer share.
    ORV_log_queue queue;

    // The three files' whole paths, as at the opening (event, error, connection error log): lines
    // held behind another program's lock belong to them whatever the current folder is later.
    QStringList paths;
    // The codec the files were first opened with: a unit model may switch the locale codec later, and
    // one file must not mix two encodings.
    QTextCodec* codec = nullptr;
    ORV_log_clock clock;
    Pending pendingEvents;
    Pending pendingErrors;
    Pending pendingConnErrors;
    // The opening's start afresh of a log over its size waits for the first hand-over.
    bool openingDue = false;
    // The writer thread's (the stop's once the thread has ended): whether the files hold lines not
    // flushed yet, since when they are due, and whether one of them went to an error log.
    bool unflushed = false;
    bool errorUnflushed = false;
    std::chrono::steady_clock::time_point flushDue;
    // Counts written events, so that a stop can tell a busy writer from a stuck one.
    std::atomic<uint64_t> written{0};
    std::atomic<bool> waitingForLock{false};
    // Until when a hand-over waits for the logs' lock (steady clock, ms): set by a stop; before it
    // each hand-over tries the lock once.
    std::atomic<int64_t> lockWaitUntil{0};
    // The lines this writer left held.
    std::atomic<int64_t> leftHeld{0};
    // The run's own end session (EndRun): its end writes the run's end line.
    bool runEnd = false;
};
