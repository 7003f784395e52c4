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
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() == application->thread()) {
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&loop, &done] {
            if (done.load())
                loop.quit();
        });
        look.start(5);
        if (!done.load())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    worker.join();
    return result;
}

} // namespace switchoffnotice
