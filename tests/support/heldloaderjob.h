#pragma once
// A loader window's button job held in its worker's thread at a phase until its stop is asked, as a
// slow stand would hold it there: the window meanwhile is the technician's (its close, its cancel
// question) or the system's (a request to end the program). However busy the machine, the stop comes
// exactly at the phase.

#include "loaders/loaderthread.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>

namespace testsupport {

// A loader's worker whose stop request the holder can see, and which logs a line of the holder's.
template <class Worker>
class HeldWorker : public Worker
{
public:
    HeldWorker(const QStringList* block, int job, QObject* parent)
        : Worker(block, job, parent)
    {
    }
    bool StopAsked() const { return this->stopRequested.load(); }
    void LogLine(const QString& text) { this->Log(text, Qt::black); }
};

// A loader window whose button job is held where caption was shown and then, unless line is "-",
// where line was logged the count-th time after it. There atHold runs in the worker's thread, and the
// job waits until its stop is asked.
template <class Window, class Worker>
class HeldWindow : public Window
{
public:
    using Window::Window;
    using AtHold = std::function<void(HeldWorker<Worker>*)>;

    QString ExtendedLogName() const { return this->extendedLogFile.fileName(); }

    void Run(const QStringList& block, int job, const QString& caption, const QString& line, int count, AtHold atHold)
    {
        this->template RunButtonJob<HeldWorker<Worker>>(block, job, QStringLiteral("done"), [=](HeldWorker<Worker>* worker) {
            auto reached = std::make_shared<bool>(false);
            auto lines = std::make_shared<int>(0);
            const auto hold = [worker, atHold] {
                if (atHold)
                    atHold(worker);
                while (!worker->StopAsked())
                    QThread::msleep(5);
            };
            QObject::connect(worker, &Worker::logTrans, worker, [=](QString text, int flag) {
                if (flag != 0 || text != caption || *reached)
                    return;
                *reached = true;
                if (line == QLatin1String("-"))
                    hold();
            }, Qt::DirectConnection);
            QObject::connect(worker, &Worker::sendData, worker, [=](QString text, QColor) {
                if (*reached && line != QLatin1String("-") && text == line && ++*lines == count)
                    hold();
            }, Qt::DirectConnection);
        });
    }
};

} // namespace testsupport
