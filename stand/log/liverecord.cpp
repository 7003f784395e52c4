#include "stand/log/liverecord.h"

#include "stand/log/logappend.h"
#include "stand/log/logturnover.h"
#include "stand/log/processruns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/file.h>

namespace logwriting {

namespace {

// The system's lock of the log, tried once: false while another program (or another opening of this
// one) holds it. A file system without such locks takes the record without it, as the exchange log's
// writers do.
bool TryLogLock(int handle)
{
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EWOULDBLOCK)
            return false;
        if (errno != EINTR)
            return true;
    }
}

QString AsideStem(const QString& path)
{
    const QFileInfo info(path);
    return info.completeBaseName() + QStringLiteral("-unwritten-");
}

// What a record that still waits for the lock calls its file of its own: the name a finished one
// gets, with "-growing" before the suffix, so that the takers find it by the same pattern and know
// it may still be written over.
const QString kGrowing = QStringLiteral("-growing");

// "...-unwritten-<time>-<pid>[-<n>]-growing.<suffix>": the process that writes it.
const QRegularExpression& GrowingPattern()
{
    static const QRegularExpression pattern(QStringLiteral("-unwritten-\\d{8}-\\d{6}-\\d{3}-(\\d+)(?:-\\d+)?-growing\\.[^.]*$"));
    return pattern;
}

// The growing files of this process's records that wait now: no other record of it takes them.
std::mutex& GrowingMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<QString>& Growing()
{
    static std::set<QString> names;
    return names;
}

// Whether a file of a record's own is still written over by its record: a growing one whose process
// runs (in this process: whose record has not ended or gone).
bool StillGrowing(const QString& name)
{
    const QRegularExpressionMatch match = GrowingPattern().match(name);
    if (!match.hasMatch())
        return false;
    const qint64 pid = match.captured(1).toLongLong();
    if (pid != QCoreApplication::applicationPid())
        return ProcessRuns(pid);
    std::lock_guard<std::mutex> lock(GrowingMutex());
    return Growing().count(name) != 0;
}

// bytes whole in the file at name, in place of what it held, or the file as it was.
bool WriteWhole(const QString& name, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *reason = file.errorString();
    file.cancelWriting();
    return false;
}

// Appends bytes to the log whole, or leaves it as it was.
bool AppendWhole(QFile& log, const QByteArray& bytes, QString* reason)
{
    const qint64 before = log.size();
    if (!ReserveRoom(log, before, before + bytes.size(), reason))
        return false;
    if (log.seek(before) && WriteInRoom(log, bytes, reason))
        return true;
    log.resize(before);
    return false;
}

// What a program killed while it wrote a growing file over left beside it: the save's temporary
// file ("...-growing.html.XXXXXX"), never taken (the growing file holds the record as last written
// whole, or, killed at its first write, nothing was kept). Listed once that program has ended.
QStringList DeadWritersLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString pattern = AsideStem(path) + QStringLiteral("*") + kGrowing + QLatin1Char('.') + info.suffix() + QStringLiteral(".??????");
    QStringList names;
    for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = GrowingPattern().match(name.left(name.size() - 7));
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid != QCoreApplication::applicationPid() && !ProcessRuns(pid))
            names << folder.filePath(name);
    }
    return names;
}

// The records left aside appended to the open log, whose lock is held; whether none is left. A
// killed writer's leftovers go first.
bool AppendAside(QFile& log)
{
    for (const QString& name : DeadWritersLeftovers(log.fileName()))
        QFile::remove(name);
    for (const QString& name : LiveRecord::Aside(log.fileName())) {
        QFile aside(name);
        if (!aside.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = aside.readAll();
        aside.close();
        QString reason;
        if (!AppendWhole(log, bytes, &reason))
            return false;
        QFile::remove(name);
    }
    return true;
}

} // namespace

LiveRecord::~LiveRecord()
{
    Close();
}

QStringList LiveRecord::Aside(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    QStringList names;
    for (const QString& name : folder.entryList({AsideStem(path) + QStringLiteral("*.") + info.suffix()}, QDir::Files, QDir::Name)) {
        // One that its record still writes over is left to it: it is taken once that record has
        // ended (renamed), or its program has.
        const QString whole = folder.filePath(name);
        if (!StillGrowing(whole))
            names << whole;
    }
    return names;
}

bool LiveRecord::WriteAside(const QString& path)
{
    if (Aside(path).isEmpty() && DeadWritersLeftovers(path).isEmpty())
        return true;
    QFile log(path);
    if (!log.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !TryLogLock(log.handle()))
        return false;
    logturnover::StartAfreshWhenOver(log);
    return AppendAside(log);
}

void LiveRecord::Begin(const QString& logPath, const QByteArray& head, int64_t headLines, const QByteArray& running)
{
    Close();
    path = logPath;
    begun = true;
    headWritten = false;
    lockRefused = false;
    reason.clear();
    held = head;
    runningInHeld = head.size();
    runningSize = running.size();
    runningAt = -1;
    held += running;
    heldLines = headLines;
    tailOnDisk.clear();
}

void LiveRecord::Add(const QByteArray& more, int64_t lines)
{
    if (!begun)
        return;
    held += more;
    heldLines += lines;
}

bool LiveRecord::Take()
{
    if (locked)
        return true;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        reason = file.errorString();
        lockRefused = false;
        return false;
    }
    if (!TryLogLock(file.handle())) {
        file.close();
        reason = QCoreApplication::translate("LiveRecord", "another program writes the log");
        lockRefused = true;
        return false;
    }
    locked = true;
    lockRefused = false;
    // One writer at a time starts a log over its size afresh, and adds the records that waited aside:
    // they are older than this one.
    logturnover::StartAfreshWhenOver(file);
    AppendAside(file);
    linesEnd = file.size();
    reservedEnd = linesEnd;
    tailOnDisk.clear();
    return true;
}

bool LiveRecord::Reserve(qint64 upTo)
{
    if (upTo <= reservedEnd)
        return true;
    // Ahead in steps, so that a busy record does not ask the disk at each flush.
    constexpr qint64 kStep = 64 * 1024;
    const qint64 ahead = (upTo + kStep - 1) / kStep * kStep;
    QString why;
    for (const qint64 to : {ahead, upTo}) {
        if (ReserveRoom(file, reservedEnd, to, &why)) {
            reservedEnd = to;
            return true;
        }
    }
    reason = why;
    return false;
}

bool LiveRecord::WriteOverTail(const QByteArray& lines, const QByteArray& tail, bool last)
{
    // While the record grows its file never gets shorter: a file made shorter gives the room reserved
    // behind it back to the disk. What a shorter end lacks is a comment, which the next flush writes
    // over; only the record's last write ends the file where the document ends.
    QByteArray ending = tail;
    const qint64 shortBy = tailOnDisk.size() - (lines.size() + tail.size());
    if (!last && shortBy > 0)
        ending = QByteArray("<!--") + QByteArray(int(std::max<qint64>(shortBy - 7, 0)), ' ') + QByteArray("-->") + tail;
    const QByteArray bytes = lines + ending;
    const qint64 oldEnd = linesEnd + tailOnDisk.size();
    const qint64 newEnd = linesEnd + bytes.size();
    QString why;
    if (file.seek(linesEnd) && WriteInRoom(file, bytes, &why)) {
        if (newEnd < oldEnd) {
            file.resize(newEnd);
            reservedEnd = newEnd;
        }
        linesEnd += lines.size();
        tailOnDisk = ending;
        return true;
    }
    // Refused all the same (where the file system reserves nothing): the document as it was.
    reason = why.isEmpty() ? file.errorString() : why;
    if (newEnd > oldEnd)
        file.resize(oldEnd);
    if (file.seek(linesEnd))
        WriteInRoom(file, tailOnDisk, &why);
    return false;
}

bool LiveRecord::Flush(const QByteArray& tail)
{
    return Write(tail, false);
}

bool LiveRecord::Write(const QByteArray& tail, bool last)
{
    if (!begun)
        return true;
    if (!Take()) {
        // While another program holds the log, the document so far waits in a file of its own too,
        // so that a program killed meanwhile leaves it on the disk.
        if (!last && lockRefused)
            KeepAside(tail);
        return false;
    }
    const qint64 headAt = linesEnd;
    if (Reserve(linesEnd + held.size() + tail.size() + kEndRoom) && WriteOverTail(held, tail, last)) {
        if (!headWritten) {
            headWritten = true;
            runningAt = headAt + runningInHeld;
            runningInHeld = -1;
            // The log has all that the file of its own had.
            DropSide();
        }
        held.clear();
        heldLines = 0;
        if (!last)
            Reserve(linesEnd + tailOnDisk.size() + kEndRoom);
        return true;
    }
    // The lines wait; what the job changed by now is written all the same, in the room kept behind
    // the document while it leaves enough for the last words.
    if (!last && headWritten && !tailOnDisk.endsWith(tail) && linesEnd + tail.size() + kEndRoom / 2 <= reservedEnd)
        WriteOverTail(QByteArray(), tail, false);
    return false;
}

LiveRecord::Outcome LiveRecord::End(const QByteArray& rest, int64_t lines, const QByteArray& end,
                                    const std::function<QByteArray(int64_t lost)>& lastWords)
{
    Outcome outcome;
    if (!begun)
        return outcome;
    Add(rest, lines);
    const QByteArray comment = runningSize >= 8 ? QByteArray("\n<!--") + QByteArray(int(runningSize - 8), ' ') + QByteArray("-->")
                                                : QByteArray();
    if (Write(end, true)) {
        // The job ended: the running line is no longer true. Its bytes become a comment, which neither
        // a browser nor the view shows, in place: nothing behind it moves, and no room is needed.
        QString why;
        if (!comment.isEmpty() && file.seek(runningAt))
            WriteInRoom(file, comment, &why);
        // Records that waited for this one's lock follow it.
        AppendAside(file);
        Close();
        return outcome;
    }
    if (!locked && (lockRefused || !side.isEmpty())) {
        // Another program writes the log: the whole record waits in a file of its own, for the next
        // writer of the log to add. It is written whole under its growing name, then renamed: a
        // taker finds either the growing one of a program killed, or the finished one, never both.
        if (!comment.isEmpty() && runningInHeld >= 0)
            held.replace(static_cast<int>(runningInHeld), comment.size(), comment);
        if (side.isEmpty())
            NameSide();
        const QString finished = QString(side).remove(side.lastIndexOf(kGrowing), kGrowing.size());
        QString why;
        if (WriteWhole(side, held + end, &why)) {
            if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(finished).constData()) == 0) {
                DropSide(false);
                outcome.aside = finished;
                // The holder may have let go meanwhile.
                WriteAside(path);
                Close();
                return outcome;
            }
            why = QString::fromLocal8Bit(std::strerror(errno));
        }
        reason = why;
    }
    // No disk took them: they are lost, and the document, begun, says so in the room kept for it.
    outcome.whole = false;
    outcome.lost = heldLines;
    outcome.reason = reason;
    if (locked && headWritten) {
        const QByteArray words = lastWords(heldLines);
        if (linesEnd + words.size() <= std::max(reservedEnd, linesEnd + tailOnDisk.size()))
            WriteOverTail(QByteArray(), words, true);
    }
    Close();
    return outcome;
}

void LiveRecord::NameSide()
{
    const QString stem = QFileInfo(path).absoluteDir().filePath(AsideStem(path))
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))
                         + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix();
    std::lock_guard<std::mutex> lock(GrowingMutex());
    // Free under both names, and not another record's of this process that has not written it yet.
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name + suffix) || QFileInfo::exists(name + kGrowing + suffix)
                    || Growing().count(name + kGrowing + suffix) != 0;
         ++n)
        name = stem + QLatin1Char('-') + QString::number(n);
    side = name + kGrowing + suffix;
    Growing().insert(side);
    sideBytes = -1;
    sideTail.clear();
}

void LiveRecord::KeepAside(const QByteArray& tail)
{
    if (side.isEmpty())
        NameSide();
    // Nothing new since the last time: the file holds it already.
    if (held.size() + tail.size() == sideBytes && tail == sideTail)
        return;
    QString why;
    if (WriteWhole(side, held + tail, &why)) {
        sideBytes = held.size() + tail.size();
        sideTail = tail;
    }
}

void LiveRecord::DropSide(bool remove)
{
    if (side.isEmpty())
        return;
    if (remove)
        QFile::remove(side);
    std::lock_guard<std::mutex> lock(GrowingMutex());
    Growing().erase(side);
    side.clear();
}

void LiveRecord::Close()
{
    // A file of its own left (a record given up before its end) is the next writer's to take.
    DropSide(false);
    if (file.isOpen()) {
        // The room reserved behind the document is given back.
        const qint64 size = file.size();
        if (reservedEnd > size)
            ::fallocate(file.handle(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, size, reservedEnd - size);
        file.close();
    }
    locked = false;
    begun = false;
    held.clear();
    heldLines = 0;
    reservedEnd = 0;
}

} // namespace logwriting
