#include "platform/paintedwait.h"

#include "platform/windowthread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// The window system's queue that a wait without user input leaves standing is Qt's own.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <atomic>
#include <thread>
#include <vector>

namespace windowthread {

namespace {

// How often a painted wait looks at its condition, in milliseconds.
constexpr int kLookMs = 5;

// The thread that runs the application's event loop (a program without windows has one too, whose
// events a wait keeps flowing just the same).
bool OnEventLoopThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

// Whether a key event of the window system goes to a dialog's window, where Escape is its close.
bool GoesToDialog(QWindow* window)
{
    // One without a window goes to the window that has the focus, as Qt hands it.
    if (window == nullptr)
        window = QGuiApplication::focusWindow();
    if (window == nullptr)
        return false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return qobject_cast<QDialog*>(widget) != nullptr;
    }
    return false;
}

} // namespace

void TakeWindowSystemCloses()
{
    using Queue = QWindowSystemInterfacePrivate;
    if (!OnEventLoopThread() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    if (Queue::windowSystemEventsQueued() == 0)
        return;
    // The whole queue is taken out at once and what stays is put back in front, in its order: events
    // the window system adds meanwhile come after it, as they would have.
    std::vector<Queue::WindowSystemEvent*> taken;
    std::vector<Queue::WindowSystemEvent*> left;
    while (Queue::WindowSystemEvent* event = Queue::windowSystemEventQueue.takeFirstOrReturnNull()) {
        bool take = event->type == Queue::Close;
        if (event->type == Queue::Key) {
            auto* key = static_cast<Queue::KeyEvent*>(event);
            take = key->key == Qt::Key_Escape && GoesToDialog(key->window.data());
        }
        (take ? taken : left).push_back(event);
    }
    for (auto event = left.rbegin(); event != left.rend(); ++event)
        Queue::windowSystemEventQueue.prepend(*event);
    // Handed on as Qt's own loop hands them (through the handler that sees the closes Qt drops).
    for (Queue::WindowSystemEvent* event : taken) {
        if (Queue::eventHandler != nullptr)
            Queue::eventHandler->sendEvent(event);
        else
            QGuiApplicationPrivate::processWindowSystemEvent(event);
        delete event;
    }
}

bool WaitPainted(const std::function<bool()>& done, QDeadlineTimer deadline, const std::function<void()>& meanwhile)
{
    const bool loopThread = OnEventLoopThread();
    const auto over = [&] {
        // A close of the window system is taken at once: the window's close rule holds it or acts.
        if (loopThread)
            TakeWindowSystemCloses();
        if (loopThread && meanwhile)
            meanwhile();
        return done() || deadline.hasExpired();
    };
    if (loopThread && !over()) {
        QEventLoop loop;
        // The condition is looked at between events, not taken from a signal of the thread waited for:
        // a queued connection to a thread's finished signal makes Qt read the thread object from the
        // ending thread after its last step that the thread sanitizer can order before its deletion.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&loop, &over] {
            if (over())
                loop.quit();
        });
        look.start(kLookMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop ended before its condition: the application is on its way out and runs no event loop
        // any more (its end ends every loop, and a new one returns at once). What is left blocks.
        if (!done() && !deadline.hasExpired())
            WaitOnThisThread("a painted wait's blocked rest (WaitPainted, no event loop any more)");
    }
    while (!over())
        QThread::msleep(1);
    return done();
}

QString RunPainted(const std::function<QString()>& work, const std::function<void()>& meanwhile)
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
    // Off the event loop's thread there is nothing to keep painted: the join is the wait.
    if (OnEventLoopThread())
        WaitPainted([&done] { return done.load(); }, QDeadlineTimer(QDeadlineTimer::Forever), meanwhile);
    worker.join();
    return result;
}

namespace {
std::atomic<unsigned long> lastResortMs{kLastResortMs};
} // namespace

unsigned long LastResortMs()
{
    return lastResortMs.load();
}

void SetLastResortMs(unsigned long ms)
{
    lastResortMs = ms;
}

} // namespace windowthread
