#include "stand/log/orv_log_saver.h"

#include "platform/windowthread.h"
#include "stand/log/logturnover.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_event.h"
#include "stand/standclock.h"

#include <QDateTime>
#include <QDebug>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include <sys/file.h>

namespace {

const QLatin1String kIndent("    ");

// Held while it lives by one writer of the logs of a folder, whichever process it is in: every
// writer takes it before it hands lines to the files or starts a log afresh, so that no log is
// emptied between its newest part being kept and lines another writer adds, and the lines of two
// writers never mix. It is the system's lock on the open event log (each opening of the file has
// its own, so that two openings of one process exclude each other too), dropped by the system with
// a writer that dies. Taken at each hand-over of lines, a lock file (made, synced to the disk and
// removed each time) would have the writers of a busy folder queue up behind it. The system's wait
// for the lock cannot be cut short, so the lock is tried: once by a running writer, whose lines are
// held when another program has it (see HeldLines), and in short slices up to a bound by a stop.
class LogsLock
{
public:
    // handle: the opening of the event log (-1: none, the lines go without the lock). The lock is
    // tried until the steady clock passes waitUntil (ms, see SteadyMs), once when it has passed
    // already; waiting (may be null) is set while another holds it and this one waits.
    LogsLock(int handle, std::atomic<bool>* waiting, int64_t waitUntil)
        : handle(handle)
    {
        // Told before the first try: whether another program holds the lock just now is chance.
        if (handle >= 0 && waitUntil > SteadyMs())
            windowthread::WaitOnThisThread("the logs' lock (ORV_log_saver)");
        if (handle < 0 || TryLock())
            return;
        if (waiting != nullptr)
            *waiting = true;
        ++WaitingWriters();
        while (!TryLock()) {
            if (SteadyMs() >= waitUntil) {
                this->handle = -1;
                given = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kTryEveryMs));
        }
        --WaitingWriters();
        if (waiting != nullptr)
            *waiting = false;
    }
    static std::atomic<int>& WaitingWriters()
    {
        static std::atomic<int> count{0};
        return count;
    }
    static int64_t SteadyMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    ~LogsLock()
    {
        if (handle >= 0)
            ::flock(handle, LOCK_UN);
    }
    LogsLock(const LogsLock&) = delete;
    LogsLock& operator=(const LogsLock&) = delete;

    // False when another program holds the lock: the lines it was taken for must not be written.
    bool Given() const { return given; }

    // Another writer holds the lock for one hand-over, a few milliseconds: a try every millisecond
    // takes it soon after, and costs nothing worth counting while it waits.
    static constexpr int kTryEveryMs = 1;

private:
    // Whether the lock is this writer's now. Without it (a file system that has no such locks) the
    // lines are still appended, as they are without the lock's handle.
    bool TryLock()
    {
        for (;;) {
            if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
                return true;
            if (errno == EWOULDBLOCK)
                return false;
            if (errno != EINTR) {
                handle = -1;
                return true;
            }
        }
    }

    int handle;
    bool given = true;
};

std::atomic<unsigned long>& LockWaitSetting()
{
    static std::atomic<unsigned long> ms{ORV_log_saver::kLockWaitMs};
    return ms;
}

// Writes all of bytes, or says why not: a full disk takes part of a write without a word, and the rest
// asked for again fails with the reason.
bool WriteWhole(QFile& file, const QByteArray& bytes, QString* reason)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 now = file.write(bytes.constData() + done, bytes.size() - done);
        if (now <= 0) {
            *reason = file.errorString();
            file.unsetError();
            return false;
        }
        done += now;
    }
    return true;
}

// Whether the file is empty or ends with a whole line.
bool EndsOnFreshLine(const QFile& log)
{
    QFile reader(log.fileName());
    if (!reader.open(QIODevice::ReadOnly) || reader.size() == 0)
        return true;
    char last = '\n';
    return !reader.seek(reader.size() - 1) || !reader.getChar(&last) || last == '\n';
}

// Appends lines to a log, on a line of their own when unsure (the file may end in the middle of a
// line: another program's, or a write that failed); whether they were all written. A write that fails
// is told (LogWriteNotice).
bool AppendLines(QFile& file, QByteArray bytes, bool unsure)
{
    // A line torn by a full disk, or by a program that ended in the middle of a write, is ended
    // first: the lines that come after it are not glued to it.
    if (unsure && !EndsOnFreshLine(file))
        bytes.prepend("\r\n", 2);
    QString reason;
    if (WriteWhole(file, bytes, &reason))
        return true;
    LogWriteNotice::Instance().Failed(file.fileName(), reason);
    return false;
}

int64_t LineCount(const QByteArray& bytes)
{
    return bytes.count("\r\n");
}

// The three logs, in this order everywhere: the event log, the error log and the connection error
// log. Whether each is started afresh once it has outgrown its bound: the connection error log is
// kept whole, it is small and its history is what a stand fault is traced by.
constexpr int kLogs = 3;
constexpr bool kTurnsOver[kLogs] = {true, true, false};
using LogBytes = std::array<QByteArray, kLogs>;

// The lines that hand-overs of this process could not write while another program held the logs'
// lock, per folder (keyed by its event log's whole path) and log, oldest first: the older part in
// files of this program's own beside the logs once memory held too many, the newer in memory. Every
// hand-over that gets the lock of a folder takes them first (Take); a keeper thread tries the lock for
// them every few milliseconds, so that they are written once it is free even when no writer runs.
class HeldLines
{
public:
    static HeldLines& Instance()
    {
        static HeldLines held;
        return held;
    }

    // Keeps bytes (emptied) behind what is held for the logs at paths already. startAfresh: the
    // opening of their writer has not yet looked whether a log is over its size (it does so before
    // its first lines are written), which the hand-over that writes them then does first.
    void Add(const QStringList& paths, LogBytes& bytes, bool startAfresh)
    {
        std::lock_guard<std::mutex> lock(mutex);
        Folder& folder = folders[paths.value(0)];
        folder.startAfresh = folder.startAfresh || startAfresh;
        int64_t lines = 0;
        for (int i = 0; i < kLogs; ++i) {
            folder.paths[i] = paths.value(i);
            lines += LineCount(bytes[i]);
            folder.memory[i] += bytes[i];
            bytes[i].clear();
        }
        folder.lines += lines;
        held += lines;
        leftTotal += lines;
        if (std::accumulate(folder.memory.begin(), folder.memory.end(), 0,
                            [](int sum, const QByteArray& part) { return sum + part.size(); })
            > kMemoryBytes)
            Spill(folder);
        if (!keeper.joinable() && !ending)
            keeper = std::thread([this] { Keep(); });
        wake.notify_all();
    }

    // Under the logs' lock of the folder whose event log is eventLog: everything held for it, per log,
    // oldest first. Its files of its own are read back and removed. startAfresh tells whether the logs
    // are to be started afresh when over their size before these are written. The lines still count as
    // held (Lines) until the taker has written them and said so (Delivered with *lines): nobody reads
    // "nothing held" while they are on their way into the files.
    LogBytes Take(const QString& eventLog, bool* startAfresh, int64_t* lines)
    {
        *lines = 0;
        std::lock_guard<std::mutex> lock(mutex);
        LogBytes bytes;
        const auto found = folders.find(eventLog);
        if (found == folders.end())
            return bytes;
        Folder& folder = found->second;
        if (startAfresh != nullptr)
            *startAfresh = folder.startAfresh;
        for (int i = 0; i < kLogs; ++i) {
            if (!folder.sides[i].isEmpty()) {
                QFile side(folder.sides[i]);
                if (side.open(QIODevice::ReadOnly))
                    bytes[i] = side.readAll();
                side.close();
                side.remove();
            }
            bytes[i] += folder.memory[i];
        }
        *lines = folder.lines;
        folders.erase(found);
        return bytes;
    }
    void Delivered(int64_t lines) { held -= lines; }

    int64_t Lines() const { return held; }
    int64_t LeftTotal() const { return leftTotal; }

    // See ORV_log_saver::EndHeldLines.
    QString End(unsigned long boundMs)
    {
        // The keeper ends first: from here on this thread alone writes what is held.
        std::thread ended;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending = true;
            ended = std::move(keeper);
            wake.notify_all();
        }
        if (ended.joinable())
            ended.join();
        if (boundMs > 0 && held > 0)
            windowthread::WaitOnThisThread("the program's end's wait for the logs' lock (ORV_log_saver::EndHeldLines)");
        // A folder whose event log cannot be opened (gone) is not waited for: nothing is written there.
        const int64_t until = LogsLock::SteadyMs() + static_cast<int64_t>(boundMs);
        for (;;) {
            bool locked = false;
            for (const QString& folder : Folders())
                locked = WriteFolder(folder) == Written::Locked || locked;
            if (!locked || LogsLock::SteadyMs() >= until)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kKeeperTryMs));
        }
        std::lock_guard<std::mutex> lock(mutex);
        ending = false;
        int64_t lines = 0;
        QStringList files;
        for (auto& entry : folders) {
            Folder& folder = entry.second;
            Spill(folder);
            // What could not go to a file of its own either is lost: LogWriteNotice has said so.
            int64_t lost = 0;
            for (const QByteArray& part : folder.memory)
                lost += LineCount(part);
            lines += folder.lines - lost;
            for (const QString& side : folder.sides) {
                if (!side.isEmpty() && QFileInfo::exists(side))
                    files << QDir::toNativeSeparators(side);
            }
        }
        folders.clear();
        held = 0;
        if (lines == 0)
            return QString();
        const QString text = ORV_log_saver::SideFilesText(lines, files);
        qWarning().noquote() << "LOGSAVER:" << text;
        return text;
    }

    ~HeldLines() { End(LockWaitSetting().load()); }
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

    HeldLines()
    {
        // Made first, so that they are still there when the process's end writes what is held.
        LogWriteNotice::Instance();
        LockWaitSetting();
    }

    QStringList Folders() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList keys;
        for (const auto& entry : folders)
            keys << entry.first;
        return keys;
    }

    // The memory's lines to the end of the folder's files of its own, each made at its first line
    // beside its log under a name no other program's end uses ("eventlog-unwritten-<time>-<pid>.txt").
    static void Spill(Folder& folder)
    {
        for (int i = 0; i < kLogs; ++i) {
            if (folder.memory[i].isEmpty())
                continue;
            if (folder.sides[i].isEmpty())
                folder.sides[i] = SideName(folder.paths[i]);
            QFile side(folder.sides[i]);
            QString reason;
            if (!side.open(QIODevice::Append) || !WriteWhole(side, folder.memory[i], &reason)) {
                // Kept in memory, and tried again with the next lines.
                LogWriteNotice::Instance().Failed(side.fileName(), side.errorString());
                continue;
            }
            folder.memory[i].clear();
        }
    }

    static QString SideName(const QString& log)
    {
        const QFileInfo info(log);
        const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
                             + QStringLiteral("-unwritten-")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))
                             + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
        QString name = stem + QStringLiteral(".txt");
        for (int n = 2; QFileInfo::exists(name); ++n)
            name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt");
        return name;
    }

    // What is held for one folder, written under its logs' lock when no other program holds it.
    enum class Written { Done, Locked, Unreachable };
    Written WriteFolder(const QString& eventLog)
    {
        QFile event(eventLog);
        if (!event.open(QIODevice::Append | QIODevice::Unbuffered))
            return Written::Unreachable;
        const LogsLock lock(event.handle(), nullptr, 0);
        if (!lock.Given())
            return Written::Locked;
        std::array<QString, kLogs> paths;
        {
            std::lock_guard<std::mutex> guard(mutex);
            const auto found = folders.find(eventLog);
            if (found == folders.end())
                return Written::Done;
            paths = found->second.paths;
        }
        bool startAfresh = false;
        int64_t lines = 0;
        const LogBytes bytes = Take(eventLog, &startAfresh, &lines);
        const auto written = qScopeGuard([this, lines] { Delivered(lines); });
        for (int i = 0; i < kLogs; ++i) {
            if (bytes[i].isEmpty() && !(startAfresh && kTurnsOver[i]))
                continue;
            QFile other(paths[i]);
            QFile& file = i == 0 ? event : other;
            if (i != 0 && !other.open(QIODevice::Append | QIODevice::Unbuffered)) {
                LogWriteNotice::Instance().Failed(other.fileName(), other.errorString());
                continue;
            }
            if (startAfresh && kTurnsOver[i])
                logturnover::StartAfreshWhenOver(file);
            if (!bytes[i].isEmpty())
                AppendLines(file, bytes[i], true);
        }
        return Written::Done;
    }

    void Keep()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!ending) {
            if (folders.empty()) {
                wake.wait(lock);
                continue;
            }
            wake.wait_for(lock, std::chrono::milliseconds(kKeeperTryMs));
            if (ending)
                break;
            lock.unlock();
            for (const QString& folder : Folders())
                WriteFolder(folder);
            lock.lock();
        }
    }

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::map<QString, Folder> folders;
    std::atomic<int64_t> held{0};
    std::atomic<int64_t> leftTotal{0};
    bool ending = false;
    std::thread keeper;
};

// The three log files exist once per process; one writer at a time holds them.
struct SharedLogs
{
    std::mutex mutex;
    QFile eventLog;
    QFile errorLog;
    QFile connErrLog;
    QTextCodec* codec = nullptr;
    const ORV_log_saver* holder = nullptr;
};

SharedLogs& Shared()
{
    static SharedLogs logs;
    return logs;
}

QString Now(const char* format)
{
    return QDateTime::currentDateTime().toString(QLatin1String(format));
}

// The lines gathered for the files are handed over once those of one file pass this size, and else
// when they are due (see FlushIfDue).
constexpr int kPendingBytes = 64 * 1024;

} // namespace

ORV_log_saver::ORV_log_saver(int suppress, QObject* parent)
    : SyncedThread(parent)
    , suppress(suppress)
{
}

ORV_log_saver::~ORV_log_saver()
{
    LogStop();
}

bool ORV_log_saver::OpenLogs()
{
    SharedLogs& shared = Shared();
    if (!QDir().mkpath(QStringLiteral("logs")))
        return false;

    std::lock_guard<std::mutex> sharedLock(shared.mutex);
    if (shared.holder == this)
        return true;
    if (shared.holder != nullptr || suppress != 0)
        return false;

    struct Opening
    {
        QFile* file;
        const char* name;
        // Whether the log is started afresh once it has outgrown its bound (kTurnsOver).
        bool turnsOver;
        QString header;
        bool existed;
    };
    Opening openings[] = {
        {&shared.eventLog, "logs/eventlog.txt", kTurnsOver[0], tr("Log file created, "), false},
        {&shared.errorLog, "logs/erroreventlog.txt", kTurnsOver[1], tr("Error log file created, "), false},
        {&shared.connErrLog, "logs/connerrlog.txt", kTurnsOver[2], tr("Connection error log file created, "), false},
    };
    for (Opening& opening : openings) {
        QFile& file = *opening.file;
        file.setFileName(QLatin1String(opening.name));
        opening.existed = file.exists();
        // Appended to at every opening, a log started afresh too: another program's writer of the same
        // folder adds its lines at the end as well, never over these, nor these over its. The lines
        // go to the system as they are handed over, whole, under the logs' lock.
        if (file.open(QIODevice::Append | QIODevice::Unbuffered))
            continue;
        // Leave no trace: a file made here without its header would never get one.
        for (Opening& made : openings) {
            if (!made.file->isOpen())
                continue;
            made.file->close();
            if (!made.existed)
                made.file->remove();
        }
        return false;
    }

    paths.clear();
    for (const Opening& opening : openings)
        paths << QFileInfo(*opening.file).absoluteFilePath();
    if (shared.codec == nullptr)
        shared.codec = QTextCodec::codecForLocale();
    codec = shared.codec;
    shared.holder = this;
    eventLog = &shared.eventLog;
    errorLog = &shared.errorLog;
    connErrLog = &shared.connErrLog;

    // The opening takes no lock: it runs on the thread that makes the connection, the window's, and
    // another program may hold the logs' lock for as long as it likes. Its lines wait for the first
    // hand-over (Deliver), which starts a log over its size afresh first; the writer thread makes it
    // as soon as it runs, so the start of a session is on the disk before its first exchange.
    const QString date = Now("dd.MM.yyyy hh:mm:ss");
    Pending* const pendings[] = {&pendingEvents, &pendingErrors, &pendingConnErrors};
    for (int i = 0; i < 3; ++i) {
        Pending& pending = *pendings[i];
        pending.file = openings[i].file;
        pending.turnsOver = openings[i].turnsOver;
        // Another program, or this one on a full disk, may have left it in the middle of a line.
        pending.unsure = true;
        pending.bytes.clear();
        if (!openings[i].existed)
            pending.bytes += Encoded(openings[i].header + date + QLatin1Char('.'));
        pending.bytes += Encoded(tr("Program started, ") + date + QLatin1Char('.'));
    }
    openingDue = true;
    lockWaitUntil = 0;
    queue.Open();
    return true;
}

QByteArray ORV_log_saver::Encoded(const QString& line) const
{
    QByteArray bytes = codec->fromUnicode(line);
    bytes.append("\r\n", 2);
    return bytes;
}

void ORV_log_saver::WriteLine(QFile* file, const QString& line)
{
    if (file == nullptr || codec == nullptr || !file->isOpen())
        return;
    const LogsLock lock(eventLog->isOpen() ? eventLog->handle() : -1, &waitingForLock, lockWaitUntil);
    if (!lock.Given()) {
        Hold(file, Encoded(line));
        return;
    }
    // Held lines of the folder go first (see Deliver), on their own line.
    bool startAfresh = false;
    int64_t heldLines = 0;
    const LogBytes held = HeldLines::Instance().Take(paths.value(0), &startAfresh, &heldLines);
    openingDue = openingDue || startAfresh;
    QFile* const files[kLogs] = {eventLog, errorLog, connErrLog};
    for (int i = 0; i < kLogs; ++i) {
        if (!held[i].isEmpty() && files[i]->isOpen())
            AppendLines(*files[i], held[i], true);
    }
    HeldLines::Instance().Delivered(heldLines);
    // A spell of failures is ended by the hand-overs alone (Deliver), which know every file's state.
    QString reason;
    if (!WriteWhole(*file, Encoded(line), &reason))
        LogWriteNotice::Instance().Failed(file->fileName(), reason);
}

void ORV_log_saver::WriteEventLine(const QString& line)
{
    if (suppress == 0)
        WriteLine(eventLog, line);
}

void ORV_log_saver::WriteErrorLine(const QString& line)
{
    if (suppress == 0)
        WriteLine(errorLog, line);
}

void ORV_log_saver::WriteConnErrorLine(const QString& line)
{
    WriteLine(connErrLog, line);
}

int ORV_log_saver::QueuedCount() const
{
    return queue.Count();
}

// The slots take copies of the frames only; the events and their texts are made by the writer thread.
void ORV_log_saver::append_data(const uint8_t* input, const uint8_t* output, uint16_t answer_length)
{
    queue.PushExchange(input, output, answer_length);
}

void ORV_log_saver::append_data_error_response(const uint8_t* input, uint8_t errcode)
{
    queue.PushLinkError(input, errcode);
}

void ORV_log_saver::append_message(QString message)
{
    queue.PushMessage(message);
}

void ORV_log_saver::Put(Pending& pending, const QString& line)
{
    if (pending.file == nullptr || codec == nullptr)
        return;
    pending.bytes += Encoded(line);
    if (pending.bytes.size() >= kPendingBytes)
        Deliver();
}

void ORV_log_saver::PutEvent(const QString& line)
{
    if (suppress == 0)
        Put(pendingEvents, line);
}

void ORV_log_saver::PutError(const QString& line)
{
    if (suppress != 0)
        return;
    Put(pendingErrors, line);
    errorUnflushed = true;
}

void ORV_log_saver::PutConnError(const QString& line)
{
    Put(pendingConnErrors, line);
    errorUnflushed = true;
}

void ORV_log_saver::Deliver()
{
    unflushed = false;
    errorUnflushed = false;
    Pending* const all[] = {&pendingEvents, &pendingErrors, &pendingConnErrors};
    if (std::all_of(std::begin(all), std::end(all), [](const Pending* pending) { return pending->bytes.isEmpty(); }))
        return;
    // A running writer tries the lock once: while another program holds it, the lines are held for
    // the process (HeldLines) and this thread goes on taking the queue, so that no producer waits
    // for that program. A stop waits for it up to its bound.
    const LogsLock lock(eventLog != nullptr && eventLog->isOpen() ? eventLog->handle() : -1, &waitingForLock,
                        lockWaitUntil);
    if (!lock.Given()) {
        Hold();
        return;
    }
    // What was held for the folder is older than these lines: it goes first, on a line of its own,
    // after the opening's start afresh when that came with it.
    bool startAfresh = false;
    int64_t heldLines = 0;
    const LogBytes held = HeldLines::Instance().Take(paths.value(0), &startAfresh, &heldLines);
    const auto written = qScopeGuard([heldLines] { HeldLines::Instance().Delivered(heldLines); });
    openingDue = openingDue || startAfresh;
    for (int i = 0; i < kLogs; ++i) {
        if (held[i].isEmpty())
            continue;
        all[i]->bytes.prepend(held[i]);
        all[i]->unsure = true;
    }
    // One writer at a time finds a log over its size and starts it afresh; the next one finds it
    // started already.
    if (openingDue) {
        openingDue = false;
        for (Pending* pending : all) {
            if (pending->turnsOver && pending->file != nullptr && pending->file->isOpen())
                logturnover::StartAfreshWhenOver(*pending->file);
        }
    }
    for (Pending* pending : all) {
        if (pending->bytes.isEmpty())
            continue;
        if (pending->file != nullptr && pending->file->isOpen())
            Append(*pending);
        pending->bytes.clear();
    }
    // A spell of failures ends once every file has been written again: a small line that still fits
    // into one file's last block does not end it while another's lines are lost.
    if (std::none_of(std::begin(all), std::end(all), [](const Pending* pending) { return pending->unsure; }))
        LogWriteNotice::Instance().Written();
}

void ORV_log_saver::Append(Pending& pending)
{
    pending.unsure = !AppendLines(*pending.file, pending.bytes, pending.unsure);
}

void ORV_log_saver::Hold()
{
    LogBytes bytes{pendingEvents.bytes, pendingErrors.bytes, pendingConnErrors.bytes};
    pendingEvents.bytes.clear();
    pendingErrors.bytes.clear();
    pendingConnErrors.bytes.clear();
    for (const QByteArray& part : bytes)
        leftHeld += LineCount(part);
    // The opening's start afresh goes with the lines: whichever hand-over writes them does it first.
    HeldLines::Instance().Add(paths, bytes, openingDue);
    openingDue = false;
}

void ORV_log_saver::Hold(QFile* file, const QByteArray& line)
{
    LogBytes bytes;
    bytes[file == eventLog ? 0 : file == errorLog ? 1 : 2] = line;
    leftHeld += 1;
    HeldLines::Instance().Add(paths, bytes, openingDue);
    openingDue = false;
}

void ORV_log_saver::WriteEntry(const ORV_log_queue::Entry& entry)
{
    switch (entry.kind) {
    case ORV_log_queue::Entry::Message:
        PutEvent(entry.text);
        return;
    case ORV_log_queue::Entry::LinkError:
        WriteEvent(ORV_log_event(entry.request, entry.status));
        return;
    case ORV_log_queue::Entry::Exchange:
        WriteEvent(ORV_log_event(entry.request, entry.answer, entry.answerLength));
        return;
    }
}

void ORV_log_saver::WriteEvent(const ORV_log_event& event)
{
    auto head = [this, &event] {
        return tr("Device type: ") + event.GetDeviceText() + QLatin1String(" (") + clock.Now() + QLatin1String(");");
    };
    const QString request =
        kIndent + tr("Request: ") + event.GetCommandName() + QLatin1String(" (") + event.GetOperandText() + QLatin1String(");");
    PutEvent(head());
    PutEvent(request);

    if (event.IsSuccess()) {
        const QString response = event.GetResponseText() + QLatin1String(").");
        if (event.CommandsMatch()) {
            PutEvent(kIndent + tr("Response: Success (") + response);
            return;
        }
        const QString mismatch = kIndent + tr("Response (command codes do not match): Success (") + response;
        PutEvent(mismatch);
        PutError(head());
        PutError(request);
        PutError(mismatch);
        return;
    }

    const QString errorText = event.GetErrorText();
    const QString error = kIndent + tr("Response: Error (") + errorText + QLatin1String(").");
    PutEvent(error);
    PutError(head());
    PutError(request);
    PutError(error);
    if (event.IsLinkError())
        PutConnError(kIndent + errorText + QLatin1Char(';'));
}

void ORV_log_saver::WriteBatch(const ORV_log_queue::Batch& batch)
{
    batch.ForEach([this](const ORV_log_queue::Entry& entry) {
        WriteEntry(entry);
        ++written;
    });
}

void ORV_log_saver::FlushIfDue(bool idle)
{
    const auto now = std::chrono::steady_clock::now();
    if (!unflushed) {
        if (idle)
            return;
        unflushed = true;
        flushDue = now + std::chrono::milliseconds(StandClock::ScaledMs(kFlushAfterMs));
    }
    if (errorUnflushed || now >= flushDue)
        Deliver();
}

void ORV_log_saver::run()
{
    // Each pass takes everything queued and writes it: a writer paced at one event per pass falls behind
    // any stand that answers faster than that. The queue wakes the pass early when it fills up or a stop
    // is asked; the stop is honoured once a pass finds the queue empty, so every event reaches the files.
    // The files are flushed by the age of their oldest unflushed line, not after a quiet spell: a window
    // that polls the stand every few seconds is never quiet for long.
    queue.SetConsumerActive(true);
    Deliver();
    ORV_log_queue::Batch batch;
    for (;;) {
        const std::chrono::milliseconds pass(std::max<uint32_t>(1, StandClock::ScaledMs(kPassMs)));
        const bool stop = queue.Take(batch, pass);
        if (!batch.Empty()) {
            WriteBatch(batch);
            FlushIfDue(false);
            continue;
        }
        if (stop)
            break;
        FlushIfDue(true);
    }
    queue.SetConsumerActive(false);
    // The end lines go under the logs' lock too, which is waited for here rather than by the owner.
    CloseLogs();
}

void ORV_log_saver::WriteQueued()
{
    ORV_log_queue::Batch rest;
    queue.TakeAll(rest);
    WriteBatch(rest);
}

void ORV_log_saver::LogStop()
{
    // A writer that runs or holds the files may wait for another program's lock on the logs, up to
    // the bound; one that did neither has nothing to wait for.
    if (isRunning() || eventLog != nullptr)
        windowthread::WaitOnThisThread("the exchange log writer's stop (ORV_log_saver::LogStop)");
    // From here on a hand-over waits for another program's lock on the logs, up to the bound: the end
    // that the technician waits for then goes on, and the lines that the wait would have written are
    // held (HeldLines), written as soon as that program lets go.
    const int64_t heldBefore = leftHeld;
    int64_t once = 0;
    lockWaitUntil.compare_exchange_strong(once, LogsLock::SteadyMs() + static_cast<int64_t>(LockWaitMs()));
    queue.RequestStop();

    // The writer ends by itself once it has written everything queued and its end lines. It is
    // waited for however long it keeps writing, or waits for another program's lock on the logs; one
    // that writes nothing for a whole stall span is reported, and still waited for, since ending it by
    // force could leave a file half written and its locks held. A window thread that has hooked its
    // waits (StandClock::WaitHook) stays painted meanwhile.
    const unsigned long slice = StandClock::WaitHooked() ? kHookedStopSliceMs : kStopStallMs;
    uint64_t seen = written;
    bool warned = false;
    QElapsedTimer quiet;
    quiet.start();
    while (!wait(slice)) {
        StandClock::RunWaitHook();
        const uint64_t now = written;
        if (now != seen) {
            seen = now;
            quiet.restart();
        } else if (!warned && quiet.elapsed() >= static_cast<qint64>(kStopStallMs)) {
            qWarning("LOGSAVER: the writer thread is slow to stop, still waiting.");
            warned = true;
        }
    }

    // Events queued to a writer never started still belong in the files, with its end lines; the
    // stop request closed the queue, so nothing comes after them. A writer that ran wrote both.
    WriteQueued();
    CloseLogs();
    const int64_t lines = leftHeld - heldBefore;
    if (lines > 0)
        qWarning().noquote() << "LOGSAVER:" << HeldText(lines);
}

int64_t ORV_log_saver::LinesHeld()
{
    return HeldLines::Instance().Lines();
}

int64_t ORV_log_saver::LinesLeftHeld()
{
    return HeldLines::Instance().LeftTotal();
}

QString ORV_log_saver::HeldText(int64_t lines)
{
    return tr("%1 lines wait for another program to release the exchange log: they are written to it as soon "
              "as it does.")
        .arg(lines);
}

QString ORV_log_saver::SideFilesText(int64_t lines, const QStringList& files)
{
    return tr("%1 lines of the exchange log were written to %2: another program held the log's lock until this "
              "program ended.")
        .arg(lines)
        .arg(files.join(QLatin1String(", ")));
}

QString ORV_log_saver::EndHeldLines(unsigned long boundMs)
{
    return HeldLines::Instance().End(boundMs);
}

unsigned long ORV_log_saver::LockWaitMs()
{
    return LockWaitSetting().load();
}

void ORV_log_saver::SetLockWaitMs(unsigned long ms)
{
    LockWaitSetting() = ms;
}

bool ORV_log_saver::WaitingForLock() const
{
    return waitingForLock;
}

bool ORV_log_saver::AnyWaitingForLock()
{
    return LogsLock::WaitingWriters().load() > 0;
}

void ORV_log_saver::CloseLogs()
{
    SharedLogs& shared = Shared();
    {
        std::lock_guard<std::mutex> sharedLock(shared.mutex);
        if (shared.holder != this)
            return;
    }

    // What the last batches left pending and the end lines go to the files at once. The files stay
    // this writer's until they are closed; the logs' lock is waited for without the process's lock
    // held, so that a connection opened meanwhile is not kept waiting behind another program.
    const QString end = tr("Program terminated, ") + Now("dd.MM.yyyy hh:mm:ss") + QLatin1Char('.');
    for (Pending* pending : {&pendingEvents, &pendingErrors, &pendingConnErrors}) {
        pending->bytes += Encoded(end);
        pending->bytes += Encoded(QString());
    }
    Deliver();
    std::lock_guard<std::mutex> sharedLock(shared.mutex);
    for (QFile* file : {eventLog, errorLog, connErrLog})
        file->close();
    eventLog = nullptr;
    errorLog = nullptr;
    connErrLog = nullptr;
    pendingEvents.file = nullptr;
    pendingErrors.file = nullptr;
    pendingConnErrors.file = nullptr;
    shared.holder = nullptr;
}
