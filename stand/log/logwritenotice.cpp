#include "stand/log/logwritenotice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

LogWriteNotice& LogWriteNotice::Instance()
{
    static LogWriteNotice notice;
    return notice;
}

void LogWriteNotice::Failed(const QString& fileName, const QString& reason)
{
    // A full disk fails every write that follows: one word for all of them.
    if (failing.exchange(true))
        return;
    const QString text = Text(fileName, reason);
    qWarning().noquote() << text;
    emit unwritable(text);
}

void LogWriteNotice::Written()
{
    failing.store(false);
}

QString LogWriteNotice::Text(const QString& fileName, const QString& reason)
{
    // The writer's own catalogue, installed with the log's texts.
    return QCoreApplication::translate("ORV_log_saver", "The exchange log is not being written: %1 could not be "
                                                        "written (%2). Its lines are lost until it can be written again.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}
