#include "stand/log/heldlines.h"

#include "platform/windowthread.h"
#include "stand/log/logslock.h"
#include "stand/log/logturnover.h"
#include "stand/log/processruns.h"
#include "stand/log/logwritenotice.h"
#include "stand/log/orv_log_saver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <numeric>
#include <tuple>


namespace logwriting {

namespace {

// "<log>-unwritten-<yyyyMMdd-hhmmss-zzz>-<pid>[-<n>].txt" (SideName).
const QRegularExpression& SideNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("-unwritten-(\\d{8}-\\d{6}-\\d{3})-(\\d+)(?:-(\\d+))?\\.txt$"));
    return pattern;
}

// What names a log's files of their own in the temporary folder: its folder, as a short digest, then
// the log's name ("<key>-eventlog-unwritten-...").
QString FallbackKey(const QString& log)
{
    const QByteArray digest = QCryptographicHash::hash(QFileInfo(log).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex().left(16)) + QLatin1Char('-');
}

} // namespace

HeldLines& HeldLines::Instance()
{
    static HeldLines held;
    return held;
}

HeldLines::HeldLines()
{
    // Made first, so that they are still there when the process's end writes what is held.
    LogWriteNotice::Instance();
    LockWaitSetting();
}

HeldLines::~HeldLines()
{
    End(LockWaitSetting().load());
}

void HeldLines::Add(const QStringList& paths, LogBytes& bytes, bool startAfresh, bool refused, QTextCodec* codec)
{
    bool startsLosing = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        Folder& folder = folders[paths.value(0)];
        if (codec != nullptr)
            folder.codec = codec;
        if (refused) {
            folder.failedAt = LogsLock::SteadyMs();
            folder.failing = true;
        }
        folder.startAfresh = folder.startAfresh || startAfresh;
        int64_t lines = 0;
        int64_t dropped = 0;
        for (int i = 0; i < kLogs; ++i) {
            folder.paths[i] = paths.value(i);
            // Whole lines while memory has room; from the first that does not fit on, every line is
            // lost until memory has gone (MarkLost), so that the count's line stands where they were.
            int kept = 0;
            const auto roomLeft = [&folder] {
                int64_t inFolder = 0;
                for (const QByteArray& part : folder.memory)
                    inFolder += part.size();
                return kMemoryBytes - inFolder;
            };
            // Memory that the keeper has not taken to files of their own yet (a busy machine leaves it
            // little time) goes there now, on this thread: lines are lost only where no disk takes them.
            if (!folder.losing && bytes[i].size() > roomLeft())
                Spill(folder);
            if (!folder.losing) {
                const int64_t room = roomLeft();
                if (bytes[i].size() <= room) {
                    kept = bytes[i].size();
                } else {
                    const int end = room >= 2 ? bytes[i].lastIndexOf("\r\n", static_cast<int>(room - 2)) : -1;
                    kept = end < 0 ? 0 : end + 2;
                    folder.losing = true;
                    startsLosing = true;
                }
            }
            lines += LineCount(bytes[i].left(kept));
            dropped += LineCount(bytes[i].mid(kept));
            // A copy of their own: the caller's bytes never share their buffer with what the keeper
            // reads and frees on its thread.
            folder.memory[i].append(bytes[i].constData(), kept);
            bytes[i].clear();
        }
        folder.lines += lines;
        held += lines;
        leftTotal += lines;
        folder.lost += dropped;
        lostTotal += dropped;
        Recount();
        if (!keeper.joinable() && !ending)
            keeper = std::thread([this] { Keep(); });
        wake.notify_all();
    }
    // Said at once, once a spell: what the log cannot keep is not kept quietly until the program's end.
    if (startsLosing)
        LogWriteNotice::Instance().Tell(ORV_log_saver::LosingText(kMemoryBytes));
}

std::array<int, kLogs> HeldLines::TakeEarlierRuns(const QStringList& paths,
                                                  const std::function<QByteArray(const QString&)>& head,
                                                  const QByteArray& tail, const LogBytes& first)
{
    std::array<int, kLogs> taken{};
    QStringList known;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& entry : folders) {
            for (const auto& sides : entry.second.sides) {
                for (const Side& side : sides)
                    known << side.path;
            }
        }
    }
    // Found and counted without the lock held: a hand-over that reads its own files meanwhile (the
    // keeper's) does not keep the opening, on the window's thread, waiting.
    std::array<std::vector<Side>, kLogs> earlier;
    int count = 0;
    for (int i = 0; i < kLogs; ++i) {
        const QFileInfo log(paths.value(i));
        const QString stem = log.completeBaseName() + QStringLiteral("-unwritten-");
        // Oldest first: by the time in the name, then by the number a second file of that time has;
        // beside the log and in the temporary folder, where they went when the log's disk refused them.
        using Key = std::tuple<QString, qint64, int, QString>;
        std::vector<Key> found;
        const std::pair<QDir, QString> places[] = {{log.absoluteDir(), stem},
                                                   {QDir(FallbackFolder()), FallbackKey(paths.value(i)) + stem}};
        for (const auto& place : places) {
            for (const QString& name : place.first.entryList({place.second + QStringLiteral("*.txt")}, QDir::Files)) {
                const QRegularExpressionMatch match = SideNamePattern().match(name);
                if (!match.hasMatch() || !name.startsWith(place.second))
                    continue;
                const QString path = place.first.absoluteFilePath(name);
                const qint64 pid = match.captured(2).toLongLong();
                if (known.contains(path) || (pid != QCoreApplication::applicationPid() && ProcessRuns(pid)))
                    continue;
                found.emplace_back(match.captured(1), pid, match.captured(3).isEmpty() ? 1 : match.captured(3).toInt(),
                                   path);
            }
        }
        std::sort(found.begin(), found.end());
        for (const Key& key : found) {
            const QString& path = std::get<3>(key);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            Side side;
            side.path = path;
            side.earlier = true;
            side.head = head(QDir::toNativeSeparators(path));
            side.tail = tail;
            side.lines = LineCount(file.readAll()) + LineCount(side.head) + LineCount(side.tail);
            earlier[i].push_back(side);
            ++count;
        }
    }
    if (count == 0)
        return taken;
    std::lock_guard<std::mutex> lock(mutex);
    // Another opening of this process may have taken them meanwhile.
    known.clear();
    for (const auto& entry : folders) {
        for (const auto& sides : entry.second.sides) {
            for (const Side& side : sides)
                known << side.path;
        }
    }
    Folder& folder = folders[paths.value(0)];
    for (int i = 0; i < kLogs; ++i) {
        folder.paths[i] = paths.value(i);
        std::vector<Side> fresh;
        for (const Side& side : earlier[i]) {
            if (known.contains(side.path))
                continue;
            fresh.push_back(side);
            if (fresh.size() == 1 && !first[i].isEmpty()) {
                fresh.back().head.prepend(first[i]);
                fresh.back().lines += LineCount(first[i]);
            }
            folder.lines += fresh.back().lines;
            held += fresh.back().lines;
        }
        taken[i] = static_cast<int>(fresh.size());
        // They come before what this run holds: they are older.
        folder.sides[i].insert(folder.sides[i].begin(), fresh.begin(), fresh.end());
    }
    if (!keeper.joinable() && !ending)
        keeper = std::thread([this] { Keep(); });
    wake.notify_all();
    return taken;
}

bool HeldLines::Take(Folder& folder, bool* startAfresh, bool evenAfterFailure, Parts* parts)
{
    const bool waits = folder.failedAt >= 0 && !evenAfterFailure
                       && LogsLock::SteadyMs() - folder.failedAt < kRetryAfterFailureMs;
    if (folder.writing || waits) {
        folder.startAfresh = folder.startAfresh || *startAfresh;
        *startAfresh = false;
        return false;
    }
    folder.writing = true;
    *startAfresh = *startAfresh || folder.startAfresh;
    folder.startAfresh = false;
    for (int i = 0; i < kLogs; ++i) {
        for (const Side& side : folder.sides[i]) {
            Part part;
            QFile file(side.path);
            // A file that is gone (taken away by hand) has nothing left to write.
            QByteArray lines = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (!lines.isEmpty() && !lines.endsWith("\r\n"))
                lines.append("\r\n", 2);
            part.bytes = lines.isEmpty() ? QByteArray() : side.head + lines + side.tail;
            part.lines = side.lines;
            part.side = true;
            part.earlier = side.earlier;
            part.path = side.path;
            (*parts)[i].push_back(part);
        }
        if (!folder.memory[i].isEmpty()) {
            Part part;
            part.bytes = folder.memory[i];
            part.lines = LineCount(part.bytes);
            (*parts)[i].push_back(part);
        }
    }
    return true;
}

bool HeldLines::Delivered(Folder& folder, const Parts& parts, const std::array<std::vector<qint64>, kLogs>& written)
{
    bool whole = true;
    int64_t gone = 0;
    for (int i = 0; i < kLogs; ++i) {
        for (size_t n = 0; n < parts[i].size(); ++n) {
            const Part& part = parts[i][n];
            const qint64 went = n < written[i].size() ? written[i][n] : 0;
            if (part.side) {
                if (went < part.bytes.size()) {
                    whole = false;
                    break;
                }
                // In the log: its file is given up now, and only now.
                QFile::remove(part.path);
                std::vector<Side>& sides = folder.sides[i];
                sides.erase(std::remove_if(sides.begin(), sides.end(),
                                           [&part](const Side& side) { return side.path == part.path; }),
                            sides.end());
                folder.lines -= part.lines;
                gone += part.lines;
                continue;
            }
            const int64_t lines = LineCount(part.bytes.left(static_cast<int>(went)));
            folder.memory[i].remove(0, static_cast<int>(went));
            folder.lines -= lines;
            gone += lines;
            whole = whole && went == part.bytes.size();
        }
    }
    folder.writing = false;
    folder.failedAt = whole ? -1 : LogsLock::SteadyMs();
    // Once nothing is left in memory after lines were lost, their count is the next line. What the log
    // refused goes to a file of its own as any held line does (Keep). Counted before what went is
    // taken off: the process's count never reads none while that line is still to be written.
    const bool marked = MarkLost(folder);
    held -= gone;
    Recount();
    return marked;
}

HeldLines::Outcome HeldLines::WriteHeld(const QString& eventLog, QFile* const files[kLogs], bool startAfresh,
                                        bool evenAfterFailure)
{
    Parts parts;
    std::array<QString, kLogs> paths;
    bool hadFailed = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = folders.find(eventLog);
        if (found != folders.end()) {
            hadFailed = found->second.failedAt >= 0;
            if (!Take(found->second, &startAfresh, evenAfterFailure, &parts))
                return Outcome::SomeLeft;
            paths = found->second.paths;
        }
    }
    // The logs opened here when the caller has none; the event log's opening holds the lock already.
    std::array<QFile, kLogs> opened;
    std::array<QFile*, kLogs> logs{};
    for (int i = 0; i < kLogs; ++i) {
        logs[i] = files != nullptr ? files[i] : nullptr;
        const bool needed = !parts[i].empty() || (startAfresh && kTurnsOver[i]);
        if (!needed || (logs[i] != nullptr && logs[i]->isOpen()))
            continue;
        logs[i] = nullptr;
        if (paths[i].isEmpty())
            continue;
        opened[i].setFileName(paths[i]);
        if (opened[i].open(QIODevice::Append | QIODevice::Unbuffered))
            logs[i] = &opened[i];
        else
            LogWriteNotice::Instance().Failed(opened[i].fileName(), opened[i].errorString(), eventLog);
    }
    if (startAfresh) {
        for (int i = 0; i < kLogs; ++i) {
            if (kTurnsOver[i] && logs[i] != nullptr)
                logturnover::StartAfreshWhenOver(*logs[i]);
        }
    }
    std::array<std::vector<qint64>, kLogs> written;
    QStringList earlierLeft;
    bool whole = true;
    bool marked = false;
    for (int i = 0; i < kLogs; ++i) {
        for (const Part& part : parts[i]) {
            // A file of held lines goes in whole or not at all, so that it can be given up or kept as it is.
            const qint64 went = logs[i] == nullptr ? 0 : AppendLines(*logs[i], part.bytes, true, part.side, eventLog);
            written[i].push_back(went);
            if (went < part.bytes.size()) {
                whole = false;
                break;
            }
        }
        size_t firstLeft = written[i].size();
        if (!written[i].empty() && written[i].back() < parts[i][written[i].size() - 1].bytes.size())
            firstLeft = written[i].size() - 1;
        for (size_t n = firstLeft; n < parts[i].size(); ++n) {
            if (parts[i][n].earlier)
                earlierLeft << QDir::toNativeSeparators(parts[i][n].path);
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = folders.find(eventLog);
        if (found != folders.end() && found->second.writing) {
            Folder& folder = found->second;
            folder.failing = !whole;
            // Named once: they wait where they are, and are written, marked as late, as soon as the log can be.
            QStringList& told = folder.toldEarlier;
            earlierLeft.erase(std::remove_if(earlierLeft.begin(), earlierLeft.end(),
                                             [&told](const QString& file) { return told.contains(file); }),
                              earlierLeft.end());
            told << earlierLeft;
            // The count of lines lost is held after what went: the caller's lines wait behind it.
            marked = Delivered(folder, parts, written);
            if (folder.lines == 0 && !folder.startAfresh && !folder.losing)
                folders.erase(found);
        }
    }
    if (!earlierLeft.isEmpty())
        LogWriteNotice::Instance().Tell(ORV_log_saver::EarlierWaitText(earlierLeft));
    if (!whole)
        return Outcome::SomeLeft;
    if (hadFailed)
        LogWriteNotice::Instance().WrittenAgain(eventLog);
    return marked ? Outcome::SomeLeft : Outcome::AllWritten;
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
    // A folder whose event log cannot be opened (gone) is not waited for: nothing is written there, nor
    // to a disk that refuses the lines.
    // Within the program end's one bound, when the end is asked (LogsLock's rule for every wait).
    const int64_t until = std::min(LogsLock::SteadyMs() + static_cast<int64_t>(boundMs), EndBoundAt().load());
    for (;;) {
        bool locked = false;
        for (const QString& folder : Folders())
            locked = WriteFolder(folder, true) == Written::Locked || locked;
        if (!locked || LogsLock::SteadyMs() >= until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kKeeperTryMs));
    }
    std::lock_guard<std::mutex> lock(mutex);
    ending = false;
    int64_t lines = 0;
    int64_t lost = 0;
    QStringList files;
    for (auto& entry : folders) {
        Folder& folder = entry.second;
        Spill(folder, true);
        // What could not go to a file of its own either is lost, with what memory's bound lost
        // already and no line of the log has said yet: said below.
        int64_t left = 0;
        for (const QByteArray& part : folder.memory)
            left += LineCount(part);
        lost += left + folder.lost;
        lines += folder.lines - left;
        for (const auto& sides : folder.sides) {
            for (const Side& side : sides) {
                if (QFileInfo::exists(side.path))
                    files << QDir::toNativeSeparators(side.path);
            }
        }
    }
    folders.clear();
    held = 0;
    inMemory = 0;
    QStringList said;
    if (lines > 0)
        said << ORV_log_saver::SideFilesText(lines, files);
    if (lost > 0)
        said << ORV_log_saver::LostText(lost);
    const QString text = said.join(QLatin1Char(' '));
    if (!text.isEmpty())
        qWarning().noquote() << "LOGSAVER:" << text;
    return text;
}

int64_t HeldLines::Lines(const QString& eventLog) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = folders.find(eventLog);
    return found == folders.end() ? 0 : found->second.lines;
}

bool HeldLines::WriteFailing(const QString& eventLog) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!eventLog.isEmpty()) {
        const auto found = folders.find(eventLog);
        return found != folders.end() && found->second.failing;
    }
    return std::any_of(folders.begin(), folders.end(),
                       [](const std::pair<const QString, Folder>& entry) { return entry.second.failing; });
}

QStringList HeldLines::Folders() const
{
    std::lock_guard<std::mutex> lock(mutex);
    QStringList keys;
    for (const auto& entry : folders)
        keys << entry.first;
    return keys;
}

void HeldLines::Spill(Folder& folder, bool evenAfterFailure)
{
    if (folder.writing)
        return;
    const bool waits = folder.spillFailedAt >= 0 && !evenAfterFailure
                       && LogsLock::SteadyMs() - folder.spillFailedAt < kRetryAfterFailureMs;
    if (waits)
        return;
    bool refused = false;
    for (int i = 0; i < kLogs; ++i) {
        if (folder.memory[i].isEmpty())
            continue;
        std::vector<Side>& sides = folder.sides[i];
        // This run's last file first, so that its lines stay in one; else a new one beside the log, or,
        // when the log's disk refuses that, in the temporary folder.
        QStringList tries;
        if (!sides.empty() && !sides.back().earlier)
            tries << sides.back().path;
        tries << SideName(folder.paths[i], false);
        tries << SideName(folder.paths[i], true);
        bool whole = false;
        for (const QString& path : tries) {
            const bool made = sides.empty() || sides.back().earlier || sides.back().path != path;
            if (made && path.startsWith(FallbackFolder()) && !QDir().mkpath(FallbackFolder()))
                continue;
            QFile side(path);
            // Kept in memory when every file refuses them (told), and tried again a while later.
            whole = side.open(QIODevice::Append | QIODevice::Unbuffered)
                    && AppendLines(side, folder.memory[i], false, true, folder.paths[0]) == folder.memory[i].size();
            if (!whole) {
                if (!side.isOpen())
                    LogWriteNotice::Instance().Failed(side.fileName(), side.errorString(), folder.paths[0]);
                side.close();
                if (made)
                    QFile::remove(path);
                continue;
            }
            side.close();
            if (made) {
                Side fresh;
                fresh.path = path;
                sides.push_back(fresh);
            }
            sides.back().lines += LineCount(folder.memory[i]);
            folder.memory[i].clear();
            break;
        }
        refused = refused || !whole;
    }
    folder.spillFailedAt = refused ? LogsLock::SteadyMs() : -1;
    if (!refused && MarkLost(folder))
        Spill(folder, evenAfterFailure);
}

bool HeldLines::MarkLost(Folder& folder)
{
    if (!folder.losing || folder.writing
        || std::any_of(folder.memory.begin(), folder.memory.end(), [](const QByteArray& part) { return !part.isEmpty(); }))
        return false;
    QTextCodec* codec = folder.codec != nullptr ? folder.codec : QTextCodec::codecForLocale();
    folder.memory[0] = codec->fromUnicode(ORV_log_saver::LostHereText(folder.lost, kMemoryBytes)) + QByteArray("\r\n");
    folder.lines += 1;
    held += 1;
    folder.lost = 0;
    folder.losing = false;
    return true;
}

void HeldLines::Recount()
{
    int64_t bytes = 0;
    for (const auto& entry : folders) {
        for (const QByteArray& part : entry.second.memory)
            bytes += part.size();
    }
    inMemory = bytes;
}

QString HeldLines::FallbackFolder()
{
    return QDir::tempPath() + QStringLiteral("/orv-exchange-log-unwritten");
}

QString HeldLines::SideName(const QString& log, bool fallback)
{
    const QFileInfo info(log);
    const QString folder = fallback ? FallbackFolder() + QLatin1Char('/') + FallbackKey(log) : info.absolutePath() + QLatin1Char('/');
    const QString stem = folder + info.completeBaseName()
                         + QStringLiteral("-unwritten-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))
                         + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid());
    QString name = stem + QStringLiteral(".txt");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt");
    return name;
}

HeldLines::Written HeldLines::WriteFolder(const QString& eventLog, bool evenAfterFailure)
{
    QFile event(eventLog);
    if (!event.open(QIODevice::Append | QIODevice::Unbuffered))
        return Written::Unreachable;
    const LogsLock lock(event.handle(), nullptr, 0);
    if (!lock.Given())
        return Written::Locked;
    QFile* const files[kLogs] = {&event, nullptr, nullptr};
    return WriteHeld(eventLog, files, false, evenAfterFailure) == Outcome::AllWritten ? Written::Done : Written::Failed;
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
            WriteFolder(folder, false);
        lock.lock();
        // Held lines go to files of their own within a pass of being held, not once memory fills: a
        // program killed loses none of them. What no file took (a disk that refused it) is tried
        // again a while after the refusal.
        for (auto& entry : folders)
            Spill(entry.second);
        Recount();
    }
}

} // namespace logwriting
