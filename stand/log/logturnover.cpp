#include "stand/log/logturnover.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace logturnover {

QString PreviousName(const QString& logName)
{
    const QFileInfo info(logName);
    const QString suffix = info.suffix();
    const QString base = logName.left(logName.size() - (suffix.isEmpty() ? 0 : suffix.size() + 1));
    return suffix.isEmpty() ? base + QStringLiteral(".old") : base + QStringLiteral(".old.") + suffix;
}

namespace {

// The log of a test just run is what its verdict is checked against, and the next window opens the
// log the moment the test ends: its newest part is kept whole lines first, in place of the previous
// file (written aside and renamed, so that a failure leaves the previous file as it was).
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
    qWarning("%s is larger than %lld bytes but could not be kept in %s (%s); it is appended to instead of "
             "started afresh.",
             qPrintable(logName), static_cast<long long>(kMaxKeptSize), qPrintable(previousName),
             qPrintable(kept.isEmpty() ? log.errorString() : previous.errorString()));
    return false;
}

} // namespace

bool StartAfreshWhenOver(QFile& log)
{
    const qint64 size = log.isOpen() ? log.size() : QFileInfo(log.fileName()).size();
    if (size <= kMaxKeptSize || !KeepAsPrevious(log.fileName(), PreviousName(log.fileName())))
        return false;
    return log.resize(0);
}

} // namespace logturnover
