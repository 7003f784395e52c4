#pragma once
// What another program or another save puts in a report's name, and what stands there before and
// after a save: the report tests' fixtures for names that are taken.

#include "platform/ownfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// Puts a thing of kind at path (relative to the current folder), as another program or another save
// would: "folder" (with a folder in it), "dangling link" (to nowhere.html in the current folder),
// "outside link" (to outside.html there), "fifo", "file" (another save's report); "meanwhile" puts
// nothing yet (see TakeMeanwhile).
inline bool Place(const QString& kind, const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    const QString up = QStringLiteral("../").repeated(path.count(QLatin1Char('/')));
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path + QStringLiteral("/inner"));
    if (kind == QLatin1String("dangling link"))
        return QFile::link(up + QStringLiteral("nowhere.html"), path);
    if (kind == QLatin1String("outside link")) {
        QFile outside(QStringLiteral("outside.html"));
        if (!outside.exists() && (!outside.open(QIODevice::WriteOnly) || outside.write("outside") != 7))
            return false;
        return QFile::link(up + QStringLiteral("outside.html"), path);
    }
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("meanwhile"))
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write("another save's report") > 0;
}

// What stands at path, as a test compares it before and after: its kind and what it holds or leads to.
inline QString Standing(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name.constData(), target, sizeof target);
        return QStringLiteral("link to ") + QString::fromLocal8Bit(target, n < 0 ? 0 : int(n));
    }
    if (S_ISDIR(st.st_mode)) {
        return QStringLiteral("folder of ")
               + QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(','));
    }
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISREG(st.st_mode)) {
        QFile file(path);
        return QStringLiteral("file of ") + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return QStringLiteral("other");
}

// Everything in a folder, links to nowhere, FIFOs and hidden names included, by name.
inline QStringList Everything(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The name another save takes once a save has looked at it and found it free, just before that save
// creates it (platform::OwnFile::SetBeforeCreate(TakeMeanwhile)); emptied once taken.
inline QString takenMeanwhile;
inline void TakeMeanwhile(const QString& path)
{
    if (path != takenMeanwhile)
        return;
    takenMeanwhile.clear();
    Place(QStringLiteral("file"), path);
}

// While one lives, another save takes path meanwhile (TakeMeanwhile).
class TakenMeanwhile
{
public:
    explicit TakenMeanwhile(const QString& path)
        : previous(platform::OwnFile::SetBeforeCreate(TakeMeanwhile))
    {
        takenMeanwhile = path;
    }
    ~TakenMeanwhile()
    {
        platform::OwnFile::SetBeforeCreate(previous);
        takenMeanwhile.clear();
    }
    TakenMeanwhile(const TakenMeanwhile&) = delete;
    TakenMeanwhile& operator=(const TakenMeanwhile&) = delete;
    // The save took the path meanwhile.
    bool Taken() const { return takenMeanwhile.isEmpty(); }

private:
    platform::OwnFile::BeforeCreate previous;
};

} // namespace testsupport
