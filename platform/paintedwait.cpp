#include "platform/paintedwait.h"

#include "platform/windowthread.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QShortcut>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <thread>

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

// Whether an event to receiver goes to a dialog's window (a dialog, one of its widgets, or the
// window system's window of one), where Escape is its close.
bool GoesToDialog(QObject* receiver)
{
    if (receiver->isWidgetType())
        return qobject_cast<QDialog*>(static_cast<QWidget*>(receiver)->window()) != nullptr;
    if (!receiver->isWindowType())
        return false;
    const QWindow* window = static_cast<QWindow*>(receiver);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return qobject_cast<QDialog*>(widget) != nullptr;
    }
    return false;
}

// The events a technician makes with the mouse, the keyboard, a touch screen or a pen, and what Qt
// makes of them (a shortcut, a context menu, a drop).
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Refuses the technician's input while the window thread's innermost event loop is the one of the wait
// that made it: Qt's platforms are told to take every event, since the X display's keeps the window
// manager's close (WM_DELETE_WINDOW) and every key among the user input it holds back, where no look of
// the wait reaches them. A close passes to the window's close rule, and so does Escape to a dialog (its
// close); a loop begun inside the wait (a box's) is the box's and takes its input.
class InputRefusal : public QObject
{
public:
    // level: the window thread's count of running event loops while the wait's own is the innermost.
    explicit InputRefusal(int level)
        : level(level)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // The receiver is asked first: an event posted to one of the window thread's other objects (a
        // relay's wake-up) was made by a worker, and only Qt's queue, unseen by the thread checks, orders
        // its making before this read; the technician's input goes to widgets, windows and shortcuts only.
        if (!TakesInput(receiver) || !IsUserInput(event->type()) || QThread::currentThread()->loopLevel() != level)
            return false;
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                         || event->type() == QEvent::ShortcutOverride;
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && GoesToDialog(receiver))
            return false;
        return true;
    }

private:
    const int level;
};

} // namespace

bool TakesInput(QObject* receiver)
{
    return receiver->isWidgetType() || receiver->isWindowType() || qobject_cast<QAction*>(receiver) != nullptr
           || qobject_cast<QShortcut*>(receiver) != nullptr;
}

void HandleWaitingEvents()
{
    if (!OnEventLoopThread())
        return;
    const InputRefusal refusal(QThread::currentThread()->loopLevel());
    QCoreApplication::processEvents();
}

bool WaitPainted(const std::function<bool()>& done, QDeadlineTimer deadline, const std::function<void()>& meanwhile)
{
    const bool loopThread = OnEventLoopThread();
    const auto over = [&] {
        if (loopThread && meanwhile)
            meanwhile();
        return done() || deadline.hasExpired();
    };
    if (loopThread && !over()) {
        // Every event is taken, so that a close of the window system reaches the window's close rule at
        // once (it holds the close or acts); the technician's input is refused meanwhile.
        const InputRefusal refusal(QThread::currentThread()->loopLevel() + 1);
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
        loop.exec();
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
