#include "framework/switchoffnotice.h"

#include "operations/operationorv.h"
#include "stand/log/orv_log_saver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>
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

bool WaitHandlingEvents(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread())
        return done();
    QEventLoop loop;
    // The condition is looked at between events, not taken from a signal of the thread waited for:
    // a queued connection to a thread's finished signal makes Qt read the thread object from the
    // ending thread after its last step that the thread sanitizer can order before its deletion.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop, &done, &deadline] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    look.start(5);
    if (!done() && !deadline.hasExpired())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

QString RunAwayFromWindowThread(const std::function<QString()>& work, const std::function<void()>& meanwhile)
{
    QString result;
    std::atomic<bool> done{false};
    // A standard thread and a standard atomic, so that the thread sanitizer sees the result change
    // hands at the join.
    std::thread worker([&result, &done, &work] {
        result = work();
        done = true;
    });
    // The work holds references into this frame: whatever leaves the wait early (an exception out of
    // an event handled meanwhile), the thread is joined before the frame goes, never abandoned.
    struct Joined {
        std::thread& thread;
        ~Joined()
        {
            if (thread.joinable())
                thread.join();
        }
    } joined{worker};
    // Off the window thread the wait is blocked: nothing is said from there.
    QCoreApplication* application = QCoreApplication::instance();
    const bool windowThread = application != nullptr && QThread::currentThread() == application->thread();
    WaitHandlingEvents([&done, &meanwhile, windowThread] {
        if (meanwhile && windowThread)
            meanwhile();
        return done.load();
    });
    worker.join();
    return result;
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
    RunAwayFromWindowThread(
        [&end] {
            end();
            return QString();
        },
        [&words] { words.Look(); });
    words.End();
    return said;
}

} // namespace switchoffnotice
