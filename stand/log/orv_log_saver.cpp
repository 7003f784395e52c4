#include "stand/log/orv_log_saver.h"

#include "platform/ownfile.h"
#include "platform/windowthread.h"
#include "stand/log/heldlines.h"
#include "stand/log/logslock.h"
#include "stand/log/logturnover.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_event.h"
#include "stand/standclock.h"
#include "stand/supplyrecord.h"

#include <QDateTime>
#include <QDebug>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <mutex>
#include <set>

using logwriting::AppendLines;
using logwriting::HeldLines;
using logwriting::kLogs;
using logwriting::kTurnsOver;
using logwriting::LineCount;
using logwriting::LockWaitSetting;
using logwriting::LogBytes;
using logwriting::LogsLock;

namespace {

const QLatin1String kIndent("    ");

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

namespace {

// The program's run and its end (BeginRun, SetEndCause): set by the window thread, read by each
// writer's opening and end, on their threads.
struct RunState
{
    std::mutex mutex;
    bool begun = false;
    // The folders (their event logs' whole paths) whose logs the run has said "Program started" in.
    std::set<QString> started;
    // The end is asked, and why (empty: the technician's close).
    bool causeSet = false;
    QString cause;
    // The run's end line is written (or being written).
    bool ended = false;
};

RunState& Run()
{
    static RunState state;
    return state;
}

// Whether an opening of the logs whose event log is eventLog begins a session there: always outside a
// run, once per folder in a run.
bool SessionStarts(const QString& eventLog)
{
    RunState& run = Run();
    std::lock_guard<std::mutex> lock(run.mutex);
    // A session begun before the run (a writer of the program's own start) is the run's first.
    const bool first = run.started.insert(eventLog).second;
    return !run.begun || first;
}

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
    // The logs this opening makes: only these are its to remove again.
    platform::OwnFile made[std::extent<decltype(openings)>::value];
    for (size_t i = 0; i < std::size(openings); ++i) {
        Opening& opening = openings[i];
        QFile& file = *opening.file;
        file.setFileName(QLatin1String(opening.name));
        opening.existed = file.exists();
        // A log not there yet is made here, exclusively: one that another program made meanwhile is
        // that program's, headed by it.
        if (!opening.existed) {
            if (made[i].Create(file.fileName()))
                made[i].Close();
            else if (made[i].Taken())
                opening.existed = true;
        }
        // Appended to at every opening, a log started afresh too: another program's writer of the same
        // folder adds its lines at the end as well, never over these, nor these over its. The lines
        // go to the system as they are handed over, whole, under the logs' lock.
        if (file.open(QIODevice::Append | QIODevice::Unbuffered))
            continue;
        // Leave no trace: a file made here without its header would never get one. A log that another
        // program made, or wrote to since, is left.
        for (size_t j = 0; j < std::size(openings); ++j) {
            openings[j].file->close();
            made[j].Remove();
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
    // Lines that an earlier run could not write before it ended are older than this session's: they
    // go first, marked as late (or stay where they are, named, while the log refuses them), after the
    // header of a log made new.
    const QString date = Now("dd.MM.yyyy hh:mm:ss");
    LogBytes headers;
    for (int i = 0; i < kLogs; ++i) {
        if (!openings[i].existed)
            headers[i] = Encoded(openings[i].header + date + QLatin1Char('.'));
    }
    const std::array<int, kLogs> late = TakeEarlierRuns(paths, codec, headers);
    const bool starts = SessionStarts(paths.value(0));
    Pending* const pendings[] = {&pendingEvents, &pendingErrors, &pendingConnErrors};
    for (int i = 0; i < kLogs; ++i) {
        Pending& pending = *pendings[i];
        pending.file = openings[i].file;
        pending.turnsOver = openings[i].turnsOver;
        // Another program, or this one on a full disk, may have left it in the middle of a line.
        pending.unsure = true;
        pending.bytes.clear();
        if (late[i] == 0)
            pending.bytes += headers[i];
        if (starts)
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
        Hold(file, Encoded(line), false);
        return;
    }
    // Held lines of the folder go first (see Deliver), on their own line; while any stay held, this
    // one waits behind them. A spell of failures is ended by the hand-overs alone (Deliver), which
    // know every file's state.
    QFile* const files[kLogs] = {eventLog, errorLog, connErrLog};
    if (HeldLines::Instance().WriteHeld(paths.value(0), files, false, false) != HeldLines::Outcome::AllWritten) {
        Hold(file, Encoded(line), false);
        return;
    }
    const QByteArray bytes = Encoded(line);
    const qint64 went = AppendLines(*file, bytes, false, false, paths.value(0));
    if (went < bytes.size())
        Hold(file, bytes.mid(static_cast<int>(went)), true);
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
    // after the opening's start afresh (one writer at a time finds a log over its size and starts it
    // afresh; the next one finds it started already). While some of it stays held (the disk refuses
    // it), these lines wait behind it, held too.
    QFile* const files[kLogs] = {eventLog, errorLog, connErrLog};
    const bool startAfresh = openingDue;
    openingDue = false;
    if (HeldLines::Instance().WriteHeld(paths.value(0), files, startAfresh, false) != HeldLines::Outcome::AllWritten) {
        Hold();
        return;
    }
    LogBytes refused;
    for (int i = 0; i < kLogs; ++i) {
        Pending& pending = *all[i];
        if (pending.bytes.isEmpty())
            continue;
        if (pending.file != nullptr && pending.file->isOpen()) {
            const qint64 went = AppendLines(*pending.file, pending.bytes, pending.unsure, false, paths.value(0));
            pending.unsure = went < pending.bytes.size();
            // Given up only once written: the rest is held, and written as soon as the file takes it.
            refused[i] = pending.bytes.mid(static_cast<int>(went));
        }
        pending.bytes.clear();
    }
    if (std::any_of(refused.begin(), refused.end(), [](const QByteArray& part) { return !part.isEmpty(); })) {
        for (const QByteArray& part : refused)
            leftHeld += LineCount(part);
        HeldLines::Instance().Add(paths, refused, false, true, codec);
        return;
    }
    // A spell of failures ends once every file has been written again: a small line that still fits
    // into one file's last block does not end it while another's lines are held.
    if (std::none_of(std::begin(all), std::end(all), [](const Pending* pending) { return pending->unsure; }))
        LogWriteNotice::Instance().WrittenAgain(paths.value(0));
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
    HeldLines::Instance().Add(paths, bytes, openingDue, false, codec);
    openingDue = false;
}

void ORV_log_saver::Hold(QFile* file, const QByteArray& line, bool refused)
{
    LogBytes bytes;
    bytes[file == eventLog ? 0 : file == errorLog ? 1 : 2] = line;
    leftHeld += 1;
    HeldLines::Instance().Add(paths, bytes, openingDue, refused, codec);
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
    // A pass that found nothing queued is followed by a sleep until the first line comes, the flush of
    // what was written falls due, or the stop: an idle writer (most of a manual window's time) does not
    // wake every pass for nothing, which on the tests' fast clock cost a sixth of the processor time.
    queue.SetConsumerActive(true);
    Deliver();
    ORV_log_queue::Batch batch;
    bool idle = false;
    for (;;) {
        const std::chrono::microseconds pass = std::chrono::milliseconds(std::max<uint32_t>(1, StandClock::ScaledMs(kPassMs)));
        std::chrono::microseconds wait = pass;
        if (idle && !unflushed)
            wait = std::chrono::seconds(1);
        else if (idle)
            wait = std::max(pass, std::chrono::duration_cast<std::chrono::microseconds>(flushDue - std::chrono::steady_clock::now()));
        const bool stop = queue.Take(batch, wait, idle);
        idle = batch.Empty();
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
    // Said with every line that waits for the folder, those that running hand-overs held before too: the
    // same count that the program's end says where they went, when they wait until then.
    const int64_t waiting = leftHeld > heldBefore ? HeldLines::Instance().Lines(paths.value(0)) : 0;
    if (waiting > 0)
        qWarning().noquote() << "LOGSAVER:" << HeldText(waiting, paths.value(0));
}

int64_t ORV_log_saver::LinesHeld()
{
    return HeldLines::Instance().Lines();
}

int64_t ORV_log_saver::LinesLeftHeld()
{
    return HeldLines::Instance().LeftTotal();
}

QString ORV_log_saver::HeldText(int64_t lines, const QString& eventLog)
{
    if (HeldLines::Instance().WriteFailing(eventLog))
        return tr("%1 lines of the exchange log wait until it can be written again: they are written to it as "
                  "soon as it can.")
            .arg(lines);
    return tr("%1 lines wait for another program to release the exchange log: they are written to it as soon "
              "as it does.")
        .arg(lines);
}

QString ORV_log_saver::SideFilesText(int64_t lines, const QStringList& files)
{
    return tr("%1 lines of the exchange log were written to %2: they could not be written to the log before this "
              "program ended. Its next start writes them into the log, marked as late.")
        .arg(lines)
        .arg(files.join(QLatin1String(", ")));
}

QString ORV_log_saver::LostText(int64_t lines)
{
    return tr("%1 lines of the exchange log are lost: neither the log nor a file of their own could be written "
              "before this program ended.")
        .arg(lines);
}

QString ORV_log_saver::LosingText(int64_t bytes)
{
    return tr("The exchange log cannot be written, and the %1 MB of its lines kept for it meanwhile are full: "
              "the lines that follow are lost until it can be written again. The log then says how many.")
        .arg(bytes / 1000000);
}

QString ORV_log_saver::LostHereText(int64_t lines, int64_t bytes)
{
    return tr("%1 lines of the exchange log are lost here: it could not be written, and the %2 MB of its lines "
              "kept for it meanwhile were full.")
        .arg(lines)
        .arg(bytes / 1000000);
}

QString ORV_log_saver::EarlierWaitText(const QStringList& files)
{
    return tr("Lines of the exchange log that an earlier run of the program could not write wait in %1: they are "
              "written into the log, marked as late, as soon as it can be written.")
        .arg(files.join(QLatin1String(", ")));
}

std::array<int, kLogs> ORV_log_saver::TakeEarlierRuns(const QStringList& paths, QTextCodec* codec,
                                                      const LogBytes& first)
{
    const auto encoded = [codec](const QString& line) { return codec->fromUnicode(line) + QByteArray("\r\n"); };
    return HeldLines::Instance().TakeEarlierRuns(
        paths,
        [&encoded](const QString& file) {
            return encoded(tr("Lines that an earlier run of the program could not write, written late from %1:")
                               .arg(file));
        },
        encoded(tr("End of the lines written late.")), first);
}

void ORV_log_saver::WriteEarlierRuns()
{
    // Only where a log is kept already: a log made here would have no header. The first opening of
    // the logs takes them otherwise.
    if (!QFileInfo::exists(QStringLiteral("logs/eventlog.txt")))
        return;
    QStringList paths;
    for (const char* name : {"logs/eventlog.txt", "logs/erroreventlog.txt", "logs/connerrlog.txt"})
        paths << QFileInfo(QLatin1String(name)).absoluteFilePath();
    SharedLogs& shared = Shared();
    QTextCodec* codec = nullptr;
    {
        std::lock_guard<std::mutex> sharedLock(shared.mutex);
        if (shared.codec == nullptr)
            shared.codec = QTextCodec::codecForLocale();
        codec = shared.codec;
    }
    TakeEarlierRuns(paths, codec);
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

void ORV_log_saver::BeginRun()
{
    RunState& run = Run();
    std::lock_guard<std::mutex> lock(run.mutex);
    run.begun = true;
}

bool ORV_log_saver::InRun()
{
    RunState& run = Run();
    std::lock_guard<std::mutex> lock(run.mutex);
    return run.begun;
}

void ORV_log_saver::SetEndCause(const QString& cause)
{
    RunState& run = Run();
    std::lock_guard<std::mutex> lock(run.mutex);
    // The first request is why the program ends; what comes after it is its consequence or a repeat.
    // Outside a run (a window made by a test of its own) no program ends.
    if (!run.begun || run.causeSet)
        return;
    run.causeSet = true;
    run.cause = cause;
    logwriting::EndBoundAt() = LogsLock::SteadyMs() + static_cast<int64_t>(LockWaitMs());
    // The switch-off on the way out tries each step once from here on.
    supplyrecord::SetEndAsked(true);
}

void ORV_log_saver::WithdrawEndCause()
{
    RunState& run = Run();
    std::lock_guard<std::mutex> lock(run.mutex);
    if (!run.causeSet || !run.cause.isEmpty())
        return;
    run.causeSet = false;
    logwriting::EndBoundAt() = INT64_MAX;
    supplyrecord::SetEndAsked(false);
}

int64_t ORV_log_saver::EndBoundAt()
{
    return logwriting::EndBoundAt().load();
}

void ORV_log_saver::ResetRunForTest()
{
    RunState& run = Run();
    std::lock_guard<std::mutex> lock(run.mutex);
    run.begun = false;
    run.started.clear();
    run.causeSet = false;
    run.cause.clear();
    run.ended = false;
    logwriting::EndBoundAt() = INT64_MAX;
    supplyrecord::SetEndAsked(false);
}

void ORV_log_saver::EndRun()
{
    RunState& run = Run();
    {
        std::lock_guard<std::mutex> lock(run.mutex);
        const bool wrote = run.started.count(QFileInfo(QStringLiteral("logs/eventlog.txt")).absoluteFilePath()) > 0;
        // Every end that was asked (the close, the system's request) is said, with the run's start
        // where the run had not written to the logs yet.
        if (!run.begun || run.ended || (!wrote && !run.causeSet))
            return;
        run.ended = true;
    }
    // A session of the logs' own, whose end is the run's: every writer of the run has ended before it.
    ORV_log_saver saver;
    saver.runEnd = true;
    if (!saver.OpenLogs())
        return;
    saver.start();
    saver.LogStop();
}

QString ORV_log_saver::EndLineStart()
{
    QString cause;
    {
        RunState& run = Run();
        std::lock_guard<std::mutex> lock(run.mutex);
        cause = run.cause;
    }
    if (cause.isEmpty())
        return tr("Program terminated, ");
    return tr("Program terminated at the system's request (%1), ").arg(cause);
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
    // In a run, only the run's end says that the program ends (EndRun).
    if (runEnd || !InRun()) {
        const QString end = EndLineStart() + Now("dd.MM.yyyy hh:mm:ss") + QLatin1Char('.');
        for (Pending* pending : {&pendingEvents, &pendingErrors, &pendingConnErrors}) {
            pending->bytes += Encoded(end);
            pending->bytes += Encoded(QString());
        }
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
