#include "stand/log/orv_log_saver.h"

#include "stand/log/orv_log_event.h"
#include "stand/standclock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTextCodec>
#include <QTime>

#include <initializer_list>

namespace {

// The event and error logs are emptied at the next start once they have grown past this size; the
// connection error log is kept whole, it is small and its history is what a stand fault is traced by.
constexpr qint64 kMaxKeptSize = 1025023;

const QLatin1String kIndent("    ");

// The three log files exist once per process; one writer at a time holds them.
struct SharedLogs
{
    QMutex mutex;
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

} // namespace

ORV_log_saver::ORV_log_saver(int suppress, QObject* parent)
    : QThread(parent)
    , suppress(suppress)
{
}

ORV_log_saver::~ORV_log_saver()
{
    LogStop();
    qDeleteAll(queue);
}

bool ORV_log_saver::OpenLogs()
{
    SharedLogs& shared = Shared();
    if (!QDir().mkpath(QStringLiteral("logs")))
        return false;

    QMutexLocker sharedLock(&shared.mutex);
    if (shared.holder == this)
        return true;
    if (shared.holder != nullptr || suppress != 0)
        return false;

    struct Opening
    {
        QFile* file;
        const char* name;
        bool truncatable;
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
        QIODevice::OpenMode openMode = QIODevice::Append;
        if (opening.existed && opening.truncatable && file.size() > kMaxKeptSize)
            openMode = QIODevice::ReadWrite | QIODevice::Truncate;
        if (file.open(openMode))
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
    for (const Opening& opening : openings) {
        if (!opening.existed)
            WriteLine(opening.file, opening.header + date + QLatin1Char('.'));
        WriteLine(opening.file, tr("Program started, ") + date + QLatin1Char('.'));
    }

    {
        QMutexLocker lock(&mutex);
        stopRequested = false;
    }
    accepting = true;
    return true;
}

void ORV_log_saver::WriteLine(QFile* file, const QString& line)
{
    if (file == nullptr || codec == nullptr || !file->isOpen())
        return;
    QByteArray bytes = codec->fromUnicode(line);
    bytes.append("\r\n", 2);
    file->write(bytes);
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
    QMutexLocker lock(&mutex);
    return queue.size();
}

void ORV_log_saver::Append(ORV_log_event* event)
{
    QMutexLocker lock(&mutex);
    queue.append(event);
}

void ORV_log_saver::append_data(const uint8_t* input, const uint8_t* output, uint16_t answer_length)
{
    if (accepting)
        Append(new ORV_log_event(input, output, answer_length));
}

void ORV_log_saver::append_data_error_response(const uint8_t* input, uint8_t errcode)
{
    if (accepting)
        Append(new ORV_log_event(input, errcode));
}

void ORV_log_saver::append_message(QString message)
{
    if (accepting)
        Append(new ORV_log_event(message));
}

void ORV_log_saver::WriteEvent(const ORV_log_event& event)
{
    if (event.IsMessage()) {
        WriteEventLine(event.GetText());
        return;
    }

    auto head = [&event] {
        return tr("Device type: ") + event.GetDeviceText() + QLatin1String(" (") + Now("hh:mm:ss") +
               QLatin1String(");");
    };
    const QString request =
        kIndent + tr("Request: ") + event.GetCommandName() + QLatin1String(" (") + event.GetOperandText() + QLatin1String(");");
    WriteEventLine(head());
    WriteEventLine(request);

    if (event.IsSuccess()) {
        const QString response = event.GetResponseText() + QLatin1String(").");
        if (event.CommandsMatch()) {
            WriteEventLine(kIndent + tr("Response: Success (") + response);
            return;
        }
        const QString mismatch = kIndent + tr("Response (command codes do not match): Success (") + response;
        WriteEventLine(mismatch);
        WriteErrorLine(head());
        WriteErrorLine(request);
        WriteErrorLine(mismatch);
        return;
    }

    const QString errorText = event.GetErrorText();
    const QString error = kIndent + tr("Response: Error (") + errorText + QLatin1String(").");
    WriteEventLine(error);
    WriteErrorLine(head());
    WriteErrorLine(request);
    WriteErrorLine(error);
    if (event.IsLinkError())
        WriteConnErrorLine(kIndent + errorText + QLatin1Char(';'));
}

void ORV_log_saver::Flush()
{
    for (QFile* file : {eventLog, errorLog, connErrLog}) {
        if (file != nullptr && file->isOpen())
            file->flush();
    }
}

void ORV_log_saver::run()
{
    // Everything queued at a pass is written at that pass: a writer paced at one event per pass falls
    // behind any stand that answers faster than that, and its backlog would then hold up the stop.
    int idlePasses = 0;
    for (;;) {
        QList<ORV_log_event*> batch;
        bool stop = false;
        {
            QMutexLocker lock(&mutex);
            batch.swap(queue);
            stop = stopRequested;
        }
        if (!batch.isEmpty()) {
            for (ORV_log_event* event : batch) {
                WriteEvent(*event);
                delete event;
                ++written;
            }
            idlePasses = 0;
            StandClock::SleepMs(kPassMs);
            continue;
        }
        if (++idlePasses > kIdlePassesBeforeFlush) {
            Flush();
            idlePasses = 0;
        }
        // The stop is honoured only on an empty queue, so that every event reaches the files first.
        if (stop)
            return;
        StandClock::SleepMs(kPassMs);
    }
}

void ORV_log_saver::WriteQueued()
{
    QList<ORV_log_event*> rest;
    {
        QMutexLocker lock(&mutex);
        rest.swap(queue);
    }
    for (ORV_log_event* event : rest) {
        WriteEvent(*event);
        delete event;
        ++written;
    }
}

void ORV_log_saver::LogStop()
{
    {
        QMutexLocker lock(&mutex);
        stopRequested = true;
    }

    // A writer that is still writing is waited for, however long its queue; only one that has written
    // nothing for a whole stall span is taken for stuck.
    bool forced = false;
    uint64_t seen = written;
    while (!wait(kStopStallMs)) {
        const uint64_t now = written;
        if (now != seen) {
            seen = now;
            continue;
        }
        qWarning("LOGSAVER: thread stop error - termination forced.");
        terminate();
        wait();
        forced = true;
        break;
    }

    accepting = false;
    // Events that came in after the writer's last look (or to a writer never started) still belong in
    // the files. After a forced end the queue's lock may have died with the thread: leave them.
    if (!forced)
        WriteQueued();
    CloseLogs();
}

void ORV_log_saver::CloseLogs()
{
    SharedLogs& shared = Shared();
    QMutexLocker sharedLock(&shared.mutex);
    if (shared.holder != this)
        return;

    const QString end = tr("Program terminated, ") + Now("dd.MM.yyyy hh:mm:ss") + QLatin1Char('.');
    for (QFile* file : {eventLog, errorLog, connErrLog}) {
        if (!file->isOpen())
            continue;
        WriteLine(file, end);
        WriteLine(file, QString());
        file->close();
    }
    eventLog = nullptr;
    errorLog = nullptr;
    connErrLog = nullptr;
    shared.holder = nullptr;
}
