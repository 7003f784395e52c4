#include "stand/log/orv_log_saver.h"

#include "stand/log/orv_log_event.h"
#include "stand/standclock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <mutex>

#include <sys/file.h>

namespace {

// The event and error logs are started afresh at the next opening once they have grown past this size;
// what they held goes to their previous file first, which keeps one generation and the same bound. The
// connection error log is kept whole, it is small and its history is what a stand fault is traced by.
constexpr qint64 kMaxKeptSize = 1025023;

// The log of a test just run is what its verdict is checked against, and the next window opens the
// log the moment the test ends: its newest kMaxKeptSize bytes, from the first whole line in them,
// replace the previous file. False, with a warning, when that file could not be written; the log is
// then kept as it is, and grows on, rather than lost.
bool KeepAsPrevious(const QString& logName, const QString& previousName)
{
    QFile log(logName);
    QByteArray kept;
    if (log.open(QIODevice::ReadOnly)) {
        // The byte before the newest kMaxKeptSize says whether they begin with a whole line.
        const qint64 from = log.size() - kMaxKeptSize - 1;
        if (from >= 0 && log.seek(from))
            kept = log.read(kMaxKeptSize + 1);
        if (kept.size() == kMaxKeptSize + 1) {
            const int lineEnd = kept.indexOf('\n');
            // A line longer than the whole bound is kept cut rather than not at all.
            kept.remove(0, lineEnd >= 0 && lineEnd < kept.size() - 1 ? lineEnd + 1 : 1);
        } else {
            kept.clear();
        }
    }
    QSaveFile previous(previousName);
    if (!kept.isEmpty() && previous.open(QIODevice::WriteOnly) && previous.write(kept) == kept.size()
        && previous.commit())
        return true;
    qWarning("LOGSAVER: %s is larger than %lld bytes but could not be kept in %s (%s); it is appended to "
             "instead of started afresh.",
             qPrintable(logName), static_cast<long long>(kMaxKeptSize), qPrintable(previousName),
             qPrintable(kept.isEmpty() ? log.errorString() : previous.errorString()));
    return false;
}

const QLatin1String kIndent("    ");

// Held while it lives by one writer of the logs of a folder, whichever process it is in: every
// writer takes it before it hands lines to the files or starts a log afresh, so that no log is
// emptied between its newest part being kept and lines another writer adds, and the lines of two
// writers never mix. It is the system's lock on the open event log (each opening of the file has
// its own): waited for without polling, and dropped by the system with a writer that dies. Taken
// at each hand-over of lines, a lock file (made, synced to the disk and removed each time, and
// polled while another holds it) would have the writers of a busy folder queue up behind it.
class LogsLock
{
public:
    explicit LogsLock(QFile* eventLog)
        : handle(eventLog != nullptr && eventLog->isOpen() ? eventLog->handle() : -1)
    {
        // Without it (a file system that has no such locks) the lines are still appended.
        while (handle >= 0 && ::flock(handle, LOCK_EX) != 0) {
            if (errno != EINTR) {
                handle = -1;
                break;
            }
        }
    }
    ~LogsLock()
    {
        if (handle >= 0)
            ::flock(handle, LOCK_UN);
    }
    LogsLock(const LogsLock&) = delete;
    LogsLock& operator=(const LogsLock&) = delete;

private:
    int handle;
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
        // Where the log goes once it has outgrown its bound; none for a log that is never started afresh.
        const char* previousName;
        QString header;
        bool existed;
    };
    Opening openings[] = {
        {&shared.eventLog, "logs/eventlog.txt", "logs/eventlog.old.txt", tr("Log file created, "), false},
        {&shared.errorLog, "logs/erroreventlog.txt", "logs/erroreventlog.old.txt", tr("Error log file created, "),
         false},
        {&shared.connErrLog, "logs/connerrlog.txt", nullptr, tr("Connection error log file created, "), false},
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

    const QString date = Now("dd.MM.yyyy hh:mm:ss");
    // One writer at a time finds a log over its size and starts it afresh; the next one finds it
    // started already. The start of a session is on the disk before its first exchange.
    const LogsLock lock(eventLog);
    for (const Opening& opening : openings) {
        QFile& file = *opening.file;
        if (opening.previousName != nullptr && file.size() > kMaxKeptSize
            && KeepAsPrevious(file.fileName(), QLatin1String(opening.previousName)))
            file.resize(0);
        QByteArray lines;
        if (!opening.existed)
            lines += Encoded(opening.header + date + QLatin1Char('.'));
        lines += Encoded(tr("Program started, ") + date + QLatin1Char('.'));
        file.write(lines);
    }

    pendingEvents.file = eventLog;
    pendingErrors.file = errorLog;
    pendingConnErrors.file = connErrLog;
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
    const LogsLock lock(eventLog);
    file->write(Encoded(line));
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
    const LogsLock lock(eventLog);
    for (Pending* pending : all) {
        if (pending->bytes.isEmpty())
            continue;
        if (pending->file != nullptr && pending->file->isOpen())
            pending->file->write(pending->bytes);
        pending->bytes.clear();
    }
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
}

void ORV_log_saver::WriteQueued()
{
    ORV_log_queue::Batch rest;
    queue.TakeAll(rest);
    WriteBatch(rest);
}

void ORV_log_saver::LogStop()
{
    queue.RequestStop();

    // The writer ends by itself once it has written everything queued. It is waited for however long
    // it keeps writing; one that writes nothing for a whole stall span is reported, and still waited
    // for, since ending it by force could leave a file half written and its locks held.
    uint64_t seen = written;
    bool warned = false;
    while (!wait(kStopStallMs)) {
        const uint64_t now = written;
        if (now == seen && !warned) {
            qWarning("LOGSAVER: the writer thread is slow to stop, still waiting.");
            warned = true;
        }
        seen = now;
    }

    // Events queued after the writer's last look (or to a writer never started) still belong in the
    // files; the stop request closed the queue, so nothing comes after them.
    WriteQueued();
    CloseLogs();
}

void ORV_log_saver::CloseLogs()
{
    SharedLogs& shared = Shared();
    std::lock_guard<std::mutex> sharedLock(shared.mutex);
    if (shared.holder != this)
        return;

    // What the last batches left pending and the end lines go to the files at once.
    const QString end = tr("Program terminated, ") + Now("dd.MM.yyyy hh:mm:ss") + QLatin1Char('.');
    for (Pending* pending : {&pendingEvents, &pendingErrors, &pendingConnErrors}) {
        pending->bytes += Encoded(end);
        pending->bytes += Encoded(QString());
    }
    Deliver();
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
