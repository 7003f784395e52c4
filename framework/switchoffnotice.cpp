#include "framework/switchoffnotice.h"

#include "operations/operationorv.h"
#include "platform/paintedwait.h"
#include "stand/log/orv_log_saver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

#include <utility>

namespace switchoffnotice {

// The Russian texts are the catalogue's translations of the English ones, word for word: a test
// holds them together.
QString SwitchOffAdvice(Language language)
{
    return language == Language::Russian
               ? QStringLiteral("Блок может оставаться под напряжением: отключите питание на стенде.")
               : QCoreApplication::translate("SwitchOffNotice",
                                             "The unit may still be powered: switch the supply off at the stand.");
}

QString SwitchOffFailedText(const QString& problem, Language language)
{
    QStringList parts{language == Language::Russian
                          ? QStringLiteral("Не удалось отключить питание блока.")
                          : QCoreApplication::translate("SwitchOffNotice", "The unit's supply could not be switched off.")};
    if (!problem.isEmpty())
        parts << problem;
    parts << SwitchOffAdvice(language);
    return parts.join(QLatin1Char(' '));
}

void LogSwitchOffFailure(OperationORV* operation, const QString& text, const std::function<void()>& sayWaiting)
{
    qWarning().noquote() << text;
    if (operation == nullptr)
        return;
    // A message reaches the files only through the writer that holds them. A connection whose forced
    // stop was switched off has given its log up by now: it takes it back for this line when no other
    // connection holds it; otherwise the warning above is all that is left of it.
    const bool tookLog = !operation->IsLogging() && operation->TakeLog();
    if (operation->IsLogging())
        operation->logSaver.append_message(text);
    if (tookLog)
        EndLogPainted(operation->logSaver, [operation] { operation->GiveUpLog(); }, sayWaiting);
}

void LogLineAlone(const QString& text, const std::function<void()>& sayWaiting)
{
    qWarning().noquote() << text;
    ORV_log_saver log;
    if (!log.OpenLogs())
        return;
    log.start(QThread::InheritPriority);
    log.append_message(text);
    EndLogPainted(
        log,
        [&log] {
            log.LogStop();
            log.wait();
        },
        sayWaiting);
}

LogWaitWords::LogWaitWords(std::function<bool()> waiting, std::function<void(bool)> sayWaiting,
                           std::function<void(const QString&)> sayHeld)
    : waiting(std::move(waiting))
    , sayWaiting(std::move(sayWaiting))
    , sayHeld(std::move(sayHeld))
    , leftHeldBefore(ORV_log_saver::LinesLeftHeld())
{
}

void LogWaitWords::Look()
{
    const bool now = waiting();
    if (now == noting)
        return;
    noting = now;
    sayWaiting(now);
}

void LogWaitWords::End()
{
    if (noting) {
        noting = false;
        sayWaiting(false);
    }
    // Counted for the whole process: lines of another window's log left held meanwhile are said too,
    // which is what the technician needs to know of the log either way; nothing once they are written.
    const int64_t held = ORV_log_saver::LinesHeld();
    if (ORV_log_saver::LinesLeftHeld() > leftHeldBefore && held > 0 && sayHeld)
        sayHeld(ORV_log_saver::HeldText(held));
}

bool EndLogPainted(const ORV_log_saver& log, const std::function<void()>& end,
                   const std::function<void()>& sayWaiting, const std::function<void(const QString&)>& sayHeld)
{
    bool said = false;
    LogWaitWords words([&log] { return log.WaitingForLock(); },
                       [&sayWaiting, &said](bool waiting) {
                           if (said || !waiting)
                               return;
                           said = true;
                           if (sayWaiting)
                               sayWaiting();
                       },
                       sayHeld);
    windowthread::RunPainted(
        [&end] {
            end();
            return QString();
        },
        [&words] { words.Look(); });
    words.End();
    return said;
}

} // namespace switchoffnotice
