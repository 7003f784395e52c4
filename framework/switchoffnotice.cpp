#include "framework/switchoffnotice.h"

#include "operations/operationorv.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace switchoffnotice {

QString SwitchOffFailedText(const QString& problem)
{
    const QString told = QCoreApplication::translate(
        "SwitchOffNotice",
        "The unit's supply could not be switched off. %1 The unit may still be powered: switch the supply off at "
        "the stand.");
    // Without a problem to name the two sentences meet with one blank.
    return problem.isEmpty() ? told.arg(QString()).replace(QStringLiteral("  "), QStringLiteral(" "))
                             : told.arg(problem);
}

void LogSwitchOffFailure(OperationORV* operation, const QString& text)
{
    qWarning().noquote() << text;
    // A message reaches the files only through the writer that holds them; another instance's writer
    // drops it, and the warning above is then all that is left of it.
    if (operation != nullptr && operation->IsLogging())
        operation->logSaver.append_message(text);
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

QString RunAwayFromWindowThread(const std::function<QString()>& switchOff)
{
    QString result;
    std::atomic<bool> done{false};
    // A standard thread and a standard atomic, so that the thread sanitizer sees the result change
    // hands at the join.
    std::thread worker([&result, &done, &switchOff] {
        result = switchOff();
        done = true;
    });
    WaitHandlingEvents([&done] { return done.load(); });
    worker.join();
    return result;
}

} // namespace switchoffnotice
