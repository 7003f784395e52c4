/*
 * Keeps a set of the logs whose failure has been told, so that a run of failed writes gives one
 * warning and one signal, and the first good write after it gives a closing word. Failed and
 * WrittenAgain change the set under the mutex but call Tell only after letting it go: a slot run
 * directly in the writer's thread can then call back in without a deadlock. Written empties the
 * set and says nothing.
 */
#include "stand/log/logwritenotice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

LogWriteNotice& LogWriteNotice::Instance()
{
    static LogWriteNotice notice;
    return notice;
}

void LogWriteNotice::Failed(const QString& fileName, const QString& reason, const QString& log)
{
    {
        // A full disk fails every write that follows: one word for all of them.
        std::lock_guard<std::mutex> lock(mutex);
        // The insert reports false when the key is in the set already, so a second failure under
        // the same log ends here, even for another file or another reason.
        if (!failing.insert(log.isEmpty() ? fileName : log).second)
            return;
    }
    Tell(Text(fileName, reason));
}

void LogWriteNotice::Written()
{
    std::lock_guard<std::mutex> lock(mutex);
    failing.clear();
}

void LogWriteNotice::WrittenAgain(const QString& log)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted before the set is cleared; with a named log, erase gives 1 or 0. At 0 no failure
        // was told, so there is nothing to take back.
        const size_t ended = log.isEmpty() ? failing.size() : failing.erase(log);
        if (log.isEmpty())
            failing.clear();
        if (ended == 0)
            return;
    }
    // What the failure's word promised has come true.
    Tell(WrittenAgainText());
}

void LogWriteNotice::Tell(const QString& text)
{
    qWarning().noquote() << text;
    emit unwritable(text);
}

QString LogWriteNotice::Text(const QString& fileName, const QString& reason)
{
    // The writer's own catalogue, installed with the log's texts.
    return QCoreApplication::translate("ORV_log_saver", "The exchange log is not being written: %1 could not be "
                                                        "written (%2). Its lines are kept and written to it as soon "
                                                        "as it can be written again.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString LogWriteNotice::WrittenAgainText()
{
    return QCoreApplication::translate("ORV_log_saver",
                                       "The exchange log is written again: the lines kept meanwhile are in it.");
}
