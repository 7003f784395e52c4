#pragma once
// A stand worker thread for tests: started at once, every answer it sends kept in order, and
// stopped with "TERMINATE" when it goes out of scope.

#include "operations/orvthread.h"
#include "platform/windowthread.h"

#include <QStringList>

#include <initializer_list>
#include <mutex>

namespace testsupport {

class StandThread
{
public:
    StandThread()
    {
        // The answers arrive on the stand thread while the test reads them: kept under a lock.
        QObject::connect(
            &thread, &ORVThread::orv_out_data, &thread,
            [this](const QString& answer) {
                std::lock_guard<std::mutex> lock(answersLock);
                answers << answer;
            },
            Qt::DirectConnection);
        thread.start(QThread::InheritPriority);
    }
    ~StandThread()
    {
        Stop();
        // Its exchange log ends here, as the main window ends that of its ended thread; it is the test's own.
        windowthread::AllowWait allow("the test's own stand thread, which no window of the program waits for");
        thread.Operation().GiveUpLog();
    }

    void Send(const QString& command) { thread.orv_receive_command(command); }
    void Send(std::initializer_list<const char*> commands)
    {
        for (const char* command : commands)
            Send(QString::fromUtf8(command));
    }
    // Sends "TERMINATE" and waits for the loop to end; false when it did not end within 10 s.
    bool Stop()
    {
        if (!thread.isRunning())
            return true;
        Send(QStringLiteral("TERMINATE"));
        windowthread::AllowWait allow("the test's own stand thread, which no window of the program waits for");
        return thread.wait(10000);
    }

    void ClearAnswers()
    {
        std::lock_guard<std::mutex> lock(answersLock);
        answers.clear();
    }
    QStringList Answers() const
    {
        std::lock_guard<std::mutex> lock(answersLock);
        return answers;
    }
    QStringList Starting(const QString& prefix) const
    {
        QStringList matching;
        for (const QString& text : Answers()) {
            if (text.startsWith(prefix))
                matching << text;
        }
        return matching;
    }
    // The text after prefix of the last answer that starts with it; empty when none did.
    QString LastAfter(const QString& prefix) const
    {
        const QStringList matching = Starting(prefix);
        return matching.isEmpty() ? QString() : matching.last().mid(prefix.size());
    }

    ORVThread thread;

private:
    mutable std::mutex answersLock;
    QStringList answers;
};

} // namespace testsupport
