#include "stand/log/logappend.h"

#include "stand/log/logwritenotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>

namespace logwriting {

namespace {

struct Fault
{
    std::atomic<bool> set{false};
    std::mutex mutex;
    writefault::Kind kind = writefault::Kind::None;
    qint64 bytesLeft = 0;
    QStringList under;
    std::function<void(const QString&)> watch;
};

Fault& TheFault()
{
    static Fault fault;
    return fault;
}

// The tests' stand-in's fault for a write or a reservation of the file: its watch is called first,
// outside the lock (a watch may end the fault, or set it, for this write); then, under the lock held,
// the kind that holds for the file (none for a file outside the folders it names).
writefault::Kind FaultFor(Fault& fault, const QFile& file, std::unique_lock<std::mutex>& held)
{
    std::function<void(const QString&)> watch;
    {
        std::lock_guard<std::mutex> lock(fault.mutex);
        watch = fault.watch;
    }
    if (watch)
        watch(file.fileName());
    held = std::unique_lock<std::mutex>(fault.mutex);
    const QString path = fault.under.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    const bool elsewhere = !fault.under.isEmpty()
                           && std::none_of(fault.under.begin(), fault.under.end(),
                                           [&path](const QString& folder) { return path.startsWith(folder); });
    return elsewhere ? writefault::Kind::None : fault.kind;
}

// How many of want bytes the tests' stand-in lets through to the file (all when none is set), and why
// not when none.
qint64 Allowed(const QFile& file, qint64 want, QString* why)
{
    Fault& fault = TheFault();
    if (!fault.set)
        return want;
    std::unique_lock<std::mutex> held;
    switch (FaultFor(fault, file, held)) {
    case writefault::Kind::None:
        return want;
    case writefault::Kind::DiskFull: {
        const qint64 allowed = std::min(want, fault.bytesLeft);
        fault.bytesLeft -= allowed;
        *why = QStringLiteral("No space left on device");
        return allowed;
    }
    case writefault::Kind::Unwritable:
        *why = QStringLiteral("Permission denied");
        return 0;
    }
    return want;
}

// Whether the tests' stand-in reserves bytes more bytes for the file: all of them or none.
bool RoomAllowed(const QFile& file, qint64 bytes, QString* why)
{
    Fault& fault = TheFault();
    if (!fault.set)
        return true;
    std::unique_lock<std::mutex> held;
    switch (FaultFor(fault, file, held)) {
    case writefault::Kind::None:
        return true;
    case writefault::Kind::DiskFull:
        if (fault.bytesLeft < bytes) {
            *why = QStringLiteral("No space left on device");
            return false;
        }
        fault.bytesLeft -= bytes;
        return true;
    case writefault::Kind::Unwritable:
        *why = QStringLiteral("Permission denied");
        return false;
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

} // namespace

bool WriteWhole(QFile& file, const QByteArray& bytes, QString* reason, qint64* done)
{
    qint64 written = 0;
    const auto tell = [&done, &written] {
        if (done != nullptr)
            *done = written;
    };
    while (written < bytes.size()) {
        QString refused;
        const qint64 allowed = Allowed(file, bytes.size() - written, &refused);
        if (allowed == 0) {
            *reason = refused;
            tell();
            return false;
        }
        const qint64 now = file.write(bytes.constData() + written, allowed);
        if (now <= 0) {
            *reason = file.errorString();
            file.unsetError();
            tell();
            return false;
        }
        written += now;
    }
    tell();
    return true;
}

qint64 AppendLines(QFile& file, const QByteArray& bytes, bool unsure, bool allOrNothing, const QString& log)
{
    // A line torn by a program that ended in the middle of a write, or one whose cut could not be
    // taken off, is ended first: the lines that come after it are not glued to it.
    QByteArray all = bytes;
    int lead = 0;
    if (unsure && !EndsOnFreshLine(file)) {
        all.prepend("\r\n", 2);
        lead = 2;
    }
    const qint64 before = file.size();
    QString reason;
    qint64 done = 0;
    if (WriteWhole(file, all, &reason, &done))
        return bytes.size();
    LogWriteNotice::Instance().Failed(file.fileName(), reason, log);
    // The whole lines that went in stay; the rest is held and written again, whole.
    qint64 kept = 0;
    if (!allOrNothing && done >= 2) {
        const int end = all.lastIndexOf("\r\n", static_cast<int>(done - 2));
        kept = end < 0 ? 0 : end + 2;
    }
    if (kept < done && !file.resize(before + kept)) {
        // The cut stays: the lines written again are ended off from it (unsure), and none of this
        // call's counts as written when they must go in whole.
        if (allOrNothing)
            return 0;
    }
    return std::max<qint64>(0, kept - lead);
}

int64_t LineCount(const QByteArray& bytes)
{
    return bytes.count("\r\n");
}

bool ReserveRoom(QFile& file, qint64 from, qint64 upTo, QString* reason)
{
    from = std::max(from, file.size());
    if (upTo <= from)
        return true;
    if (!RoomAllowed(file, upTo - from, reason))
        return false;
    for (;;) {
        if (::fallocate(file.handle(), FALLOC_FL_KEEP_SIZE, from, upTo - from) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EOPNOTSUPP || errno == ENOSYS)
            return true;
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
}

bool WriteInRoom(QFile& file, const QByteArray& bytes, QString* reason)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0) {
            *reason = file.errorString();
            file.unsetError();
            return false;
        }
        written += now;
    }
    return true;
}

namespace writefault {

void Set(Kind kind, qint64 bytesLeft, const QStringList& under)
{
    Fault& fault = TheFault();
    std::lock_guard<std::mutex> lock(fault.mutex);
    fault.kind = kind;
    fault.bytesLeft = bytesLeft;
    fault.under.clear();
    for (const QString& folder : under)
        fault.under << QDir(folder).absolutePath() + QLatin1Char('/');
    fault.set = kind != Kind::None || fault.watch;
}

void Watch(std::function<void(const QString& fileName)> watch)
{
    Fault& fault = TheFault();
    std::lock_guard<std::mutex> lock(fault.mutex);
    fault.watch = std::move(watch);
    fault.set = fault.kind != Kind::None || fault.watch;
}

} // namespace writefault

} // namespace logwriting
