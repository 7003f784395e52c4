#pragma once
// A document written into a log as it goes (a loader job's record in its HTML log) by the exchange
// log's rules: under the system's lock of the log, which every program's writer takes; each piece
// whole or not at all, never a document cut or padded; what the disk refuses held in memory and
// written, in order, once it takes it; and what could never be written counted.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace logwriting {

// One record, begun and ended once. The file holds it as a whole document at every moment: its head
// and lines so far, then a tail (what the job changed by now and the document's end) that the next
// flush writes over. Room on the disk is reserved before anything is written over the tail
// (ReserveRoom), so a full disk leaves the document as it was; the lines wait in memory until the
// disk takes them, and a flush writes them all, then the tail. Room for the document's last words is
// always kept behind it (kEndRoom): a record whose lines the disk never took ends there, saying how
// many are lost.
//
// Between programs the record holds the log's lock (flock) from its first write to its end, so that
// nothing is written behind it while it still grows: another program's record waits in memory
// meanwhile, tried at each flush, and when it ends before the lock is free it goes whole to a file of
// its own beside the log ("<log>-unwritten-<time>-<pid>.html"), which the next writer of the log that
// holds the lock appends (WriteAside) and removes. No writer waits for the lock: its holder's job
// may run for minutes. While it waits, each flush writes the document so far whole to that file under
// a growing name ("...-growing.html"), so that a program killed meanwhile loses none of it; takers
// leave a growing file alone while its program runs, and take it, once, when that program has ended;
// the save's temporary file that a kill in the middle of such a write left beside it goes then too.
class LiveRecord
{
public:
    LiveRecord() = default;
    ~LiveRecord();
    LiveRecord(const LiveRecord&) = delete;
    LiveRecord& operator=(const LiveRecord&) = delete;

    // Room kept on the disk behind the document for its last words (End's lastWords).
    static constexpr qint64 kEndRoom = 16 * 1024;

    // Starts the record of the log at path: head (the document's start and its first lines) and
    // running (the line that says the record is still being written, made a comment of its size at
    // its end) wait for the first flush.
    void Begin(const QString& path, const QByteArray& head, int64_t headLines, const QByteArray& running);
    // More of the document (lines of it) behind what it has, held until a flush writes it.
    void Add(const QByteArray& more, int64_t lines);
    // Writes what is held and tail behind it, whole, or nothing but tail where what is held finds no
    // room. False while something is held.
    bool Flush(const QByteArray& tail);

    struct Outcome
    {
        // Every line is in the log (or in aside, whole).
        bool whole = true;
        // Lines that no disk took, and why.
        int64_t lost = 0;
        QString reason;
        // The file of its own the record went to while another program held the log.
        QString aside;
    };
    // Ends the record: rest (lines of it) and end behind what it has, the running line a comment.
    // Where the disk refuses them, the lines still held are lost and lastWords(count) ends the
    // document in the room kept for it.
    Outcome End(const QByteArray& rest, int64_t lines, const QByteArray& end,
                const std::function<QByteArray(int64_t lost)>& lastWords);

    // Begun and not ended.
    bool Open() const { return begun; }
    int64_t HeldLines() const { return heldLines; }

    // The records of the log at path left aside, oldest first, appended to it whole and removed, when
    // no other program holds its lock; whether none is left.
    static bool WriteAside(const QString& path);
    // The files of their own of the log's records that wait, ready to be taken: a growing one only
    // once its program has ended (or, of this process, its record has gone unended).
    static QStringList Aside(const QString& path);

private:
    // The log open and its lock held; false when it cannot be opened or another program holds it.
    bool Take();
    // Room up to upTo reserved (reservedEnd).
    bool Reserve(qint64 upTo);
    // Flush, or the record's last write (last), which leaves the file's end where the document ends.
    bool Write(const QByteArray& tail, bool last);
    // lines and tail at linesEnd over the tail on disk, linesEnd behind lines; on a failure the tail
    // is put back as it was.
    bool WriteOverTail(const QByteArray& lines, const QByteArray& tail, bool last);
    void Close();
    // The name of the record's file of its own while it waits: free, and known to this process's
    // other records as still growing.
    void NameSide();
    // The document so far (what is held, then tail) whole in the record's file of its own.
    void KeepAside(const QByteArray& tail);
    // Done with the file of its own: removed (its document is in the log), or left to the takers.
    void DropSide(bool remove = true);

    QString path;
    QFile file;
    bool begun = false;
    bool locked = false;
    // Another program held the lock at the last try (not a file that cannot be opened).
    bool lockRefused = false;
    bool headWritten = false;
    QByteArray held;
    int64_t heldLines = 0;
    // Where the running line is: in held until the head is written, then in the file.
    qint64 runningInHeld = -1;
    qint64 runningAt = -1;
    qint64 runningSize = 0;
    // The end of the document's lines in the file, the tail behind them, and the end of the room reserved.
    qint64 linesEnd = 0;
    QByteArray tailOnDisk;
    qint64 reservedEnd = 0;
    QString reason;
    // The record's file of its own while it waits for the lock ("...-growing.html"), and what it holds.
    QString side;
    qint64 sideBytes = -1;
    QByteArray sideTail;
};

} // namespace logwriting
