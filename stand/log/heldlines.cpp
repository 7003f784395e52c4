#include "stand/log/heldlines.h"

#include "stand/log/logslock.h"
#include "stand/log/logturnover.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_saver.h"
#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <chrono>
#include <numeric>

namespace logwriting {

namespace {

// Whether the file is empty or ends with a whole line.
bool EndsOnFreshLine(const QFile& log)
{
    QFile reader(log.fileName());
    if (!reader.open(QIODevice::ReadOnly) || reader.size() == 0)
        return true;
    char last = '\n';
    return !reader.seek(reader.size() - 1) || !reader.getChar(&last) || last == '\n';
}

} // namespace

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


HeldLines& HeldLines::Instance()
{
    static HeldLines held;
    return held;
}

void HeldLines::Add(const QStringList& paths, LogBytes& bytes, bool startAfresh)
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

LogBytes HeldLines::Take(const QString& eventLog, bool* startAfresh, int64_t* lines)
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

QString HeldLines::End(unsigned long boundMs)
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

HeldLines::HeldLines()
{
    // Made first, so that they are still there when the process's end writes what is held.
    LogWriteNotice::Instance();
    LockWaitSetting();
}

QStringList HeldLines::Folders() const
{
    std::lock_guard<std::mutex> lock(mutex);
    QStringList keys;
    for (const auto& entry : folders)
        keys << entry.first;
    return keys;
}

void HeldLines::Spill(Folder& folder)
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

QString HeldLines::SideName(const QString& log)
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

HeldLines::Written HeldLines::WriteFolder(const QString& eventLog)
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

void HeldLines::Keep()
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


HeldLines::~HeldLines()
{
    End(LockWaitSetting().load());
}

} // namespace logwriting
