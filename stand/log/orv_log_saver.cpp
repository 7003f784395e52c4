#include "stand/log/orv_log_saver.h"

#include "platform/windowthread.h"
#include "stand/log/logturnover.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_event.h"
#include "stand/standclock.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <thread>

#include <sys/file.h>

namespace {

const QLatin1String kIndent("    ");

// Held while it lives by one writer of the logs of a folder, whichever process it is in: every
// writer takes it before it hands lines to the files or starts a log afresh, so that no log is
// emptied between its newest part being kept and lines another writer adds, and the lines of two
// writers never mix. It is the system's lock on the open event log (each opening of the file has
// its own), dropped by the system with a writer that dies. Taken at each hand-over of lines, a lock
// file (made, synced to the disk and removed each time) would have the writers of a busy folder
// queue up behind it. The system's wait for the lock cannot be cut short, so the lock is tried in
// short slices instead: a writer that is asked to end must be able to give up a lock that another
// program never lets go of (one that was stopped while it held it).
class LogsLock
{
public:
    // waiting is set while another holds the lock and this one waits for it; once the steady clock
    // passes giveUpAt (ms, see SteadyMs) the wait is given up and Given() is false.
    LogsLock(QFile* eventLog, std::atomic<bool>& waiting, const std::atomic<int64_t>& giveUpAt)
        : handle(eventLog != nullptr && eventLog->isOpen() ? eventLog->handle() : -1)
    {
        // Told before the first try: whether another program holds the lock just now is chance.
        if (handle >= 0)
            windowthread::WaitOnThisThread("the logs' lock (ORV_log_saver)");
        if (handle < 0 || TryLock())
            return;
        waiting = true;
        ++WaitingWriters();
        while (handle >= 0 && !TryLock()) {
            if (SteadyMs() >= giveUpAt.load()) {
                handle = -1;
                given = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kTryEveryMs));
        }
        --WaitingWriters();
        waiting = false;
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

    // False when the wait was given up: the lines it was taken for must not be written.
    bool Given() const { return given; }

private:
    // Another writer holds the lock for one hand-over, a few milliseconds: a try every millisecond
    // takes it soon after, and costs nothing worth counting while it waits.
    static constexpr int kTryEveryMs = 1;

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

// The lines given up at a writer's end, counted for the process, and those of them that no log
// says were given up yet: the next hand-over that gets the lock says so in the event log.
std::atomic<int64_t>& LinesGivenUpTotal()
{
    static std::atomic<int64_t> lines{0};
    return lines;
}
std::atomic<int64_t>& LinesGivenUpUntold()
{
    static std::atomic<int64_t> lines{0};
    return lines;
}

constexpr int64_t kNoGiveUp = std::numeric_limits<int64_t>::max();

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
        // Whether the log is started afresh once it has outgrown its bound: the connection error log is
        // kept whole, it is small and its history is what a stand fault is traced by.
        bool turnsOver;
        QString header;
        bool existed;
    };
    Opening openings[] = {
        {&shared.eventLog, "logs/eventlog.txt", true, tr("Log file created, "), false},
        {&shared.errorLog, "logs/erroreventlog.txt", true, tr("Error log file created, "), false},
        {&shared.connErrLog, "logs/connerrlog.txt", false, tr("Connection error log file created, "), false},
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
    giveUpAt = kNoGiveUp;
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
    const LogsLock lock(eventLog, waitingForLock, giveUpAt);
    if (!lock.Given()) {
        GiveUp(1);
        return;
    }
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
    const LogsLock lock(eventLog, waitingForLock, giveUpAt);
    if (!lock.Given()) {
        int lines = 0;
        for (Pending* pending : all) {
            lines += pending->bytes.count("\r\n");
            pending->bytes.clear();
        }
        GiveUp(lines);
        return;
    }
    // What an earlier end of this process gave up is said first, now that a log can be written.
    const int64_t untold = LinesGivenUpUntold().exchange(0);
    if (untold > 0)
        pendingEvents.bytes.prepend(Encoded(GivenUpText(untold)));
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
    // A line torn by a full disk, or by a program that ended in the middle of a write, is ended
    // first: the lines that come after it are not glued to it.
    if (pending.unsure && !EndsOnFreshLine(*pending.file))
        pending.bytes.prepend("\r\n", 2);
    QString reason;
    pending.unsure = !WriteWhole(*pending.file, pending.bytes, &reason);
    if (pending.unsure)
        LogWriteNotice::Instance().Failed(pending.file->fileName(), reason);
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
    // A writer that runs or holds the files may be kept by another program's lock on the logs for as
    // long as that program likes; one that did neither has nothing to wait for.
    if (isRunning() || eventLog != nullptr)
        windowthread::WaitOnThisThread("the exchange log writer's stop (ORV_log_saver::LogStop)");
    // From here on a wait for another program's lock on the logs is bounded (kLockGiveUpMs): the end
    // that the technician waits for goes on without the lines that the wait would have written.
    const int64_t givenUpBefore = givenUp;
    int64_t unbounded = kNoGiveUp;
    giveUpAt.compare_exchange_strong(unbounded, LogsLock::SteadyMs() + static_cast<int64_t>(kLockGiveUpMs));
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
    const int64_t lines = givenUp - givenUpBefore;
    if (lines > 0)
        qWarning().noquote() << "LOGSAVER:" << GivenUpText(lines);
}

void ORV_log_saver::GiveUp(int64_t lines)
{
    givenUp += lines;
    LinesGivenUpTotal() += lines;
    LinesGivenUpUntold() += lines;
}

QString ORV_log_saver::GivenUpText(int64_t lines)
{
    return tr("%1 lines were not written to the exchange log: another program held its lock for more than %2 s.")
        .arg(lines)
        .arg(kLockGiveUpMs / 1000);
}

int64_t ORV_log_saver::LinesGivenUp()
{
    return LinesGivenUpTotal().load();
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
