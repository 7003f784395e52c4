#include "platform/paintedwait.h"

#include "platform/closerule.h"
#include "platform/windowthread.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QInputMethodEvent>
#include <QShortcut>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>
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

// The input a wait keeps to hand on once it is over: what a technician does on purpose (a click, a
// turn of the wheel, a key, a shortcut, a context menu, typed text); a move of the pointer, a drag or a
// touch's steps are the way there, and what they leave behind is nothing to take later.
std::unique_ptr<QEvent> KeptCopy(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return std::make_unique<QMouseEvent>(*static_cast<const QMouseEvent*>(event));
    case QEvent::Wheel:
        return std::make_unique<QWheelEvent>(*static_cast<const QWheelEvent*>(event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return std::make_unique<QKeyEvent>(*static_cast<const QKeyEvent*>(event));
    case QEvent::Shortcut:
        return std::make_unique<QShortcutEvent>(*static_cast<const QShortcutEvent*>(event));
    case QEvent::ContextMenu:
        return std::make_unique<QContextMenuEvent>(*static_cast<const QContextMenuEvent*>(event));
    case QEvent::InputMethod:
        return std::make_unique<QInputMethodEvent>(*static_cast<const QInputMethodEvent*>(event));
    default:
        return nullptr;
    }
}

// The top-level widget of the window input goes to (a widget, the window system's window of one, a
// shortcut's owner in it); null for a window of no widget's.
QWidget* TopLevelOf(QObject* receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver)->window();
    if (auto* action = qobject_cast<QAction*>(receiver))
        return action->parentWidget() != nullptr ? action->parentWidget()->window() : nullptr;
    if (auto* shortcut = qobject_cast<QShortcut*>(receiver))
        return shortcut->parentWidget() != nullptr ? shortcut->parentWidget()->window() : nullptr;
    if (!receiver->isWindowType())
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == receiver)
            return widget;
    }
    return nullptr;
}

// The widget input to receiver lands on as the window is now: the one under the pointer for a click or
// the wheel, the one with the keyboard's focus for a key; a shortcut's owner itself.
QObject* LandsOn(QObject* receiver, const QEvent* event)
{
    if (!receiver->isWidgetType() && !receiver->isWindowType())
        return receiver;
    QWidget* widget = receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : TopLevelOf(receiver);
    if (widget == nullptr)
        return receiver;
    if (!receiver->isWidgetType()) {
        QPoint at;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            at = static_cast<const QMouseEvent*>(event)->pos();
            break;
        case QEvent::Wheel:
            at = static_cast<const QWheelEvent*>(event)->position().toPoint();
            break;
        case QEvent::ContextMenu:
            at = static_cast<const QContextMenuEvent*>(event)->pos();
            break;
        default:
            return widget->focusWidget() != nullptr ? widget->focusWidget() : widget;
        }
        if (QWidget* under = widget->childAt(at))
            return under;
    }
    return widget;
}

// Whether what input lands on takes it: an enabled widget, action or shortcut.
bool Takes(QObject* target)
{
    if (target->isWidgetType())
        return static_cast<QWidget*>(target)->isEnabled();
    if (auto* action = qobject_cast<QAction*>(target))
        return action->isEnabled();
    if (auto* shortcut = qobject_cast<QShortcut*>(target))
        return shortcut->isEnabled();
    return true;
}

// Whether a close reached window: it has gone, its close waits for the work that waited, or its end
// runs. What the technician asked of it before is not taken after: its buttons are gone.
bool Going(const QWidget* window)
{
    if (!window->isVisible())
        return true;
    const auto* rule = window->findChild<const platform::CloseRule*>(QString(), Qt::FindDirectChildrenOnly);
    return rule != nullptr && (rule->Held() || rule->Ending());
}

// Refuses the technician's input while the window thread's innermost event loop is the one of the wait
// that made it: Qt's platforms are told to take every event, since the X display's keeps the window
// manager's close (WM_DELETE_WINDOW) and every key among the user input it holds back, where no look of
// the wait reaches them. A close passes to the window's close rule, and so does Escape to a dialog (its
// close); a loop begun inside the wait (a box's) is the box's and takes its input.
//
// What is refused is not lost: a click, a key or a shortcut that landed on something enabled is kept,
// and handed on in its order once the wait is over, when the window's work that waited has ended (so
// no stand work of the window begins inside another; a wait around this one keeps it again until its
// own end). A box or window whose own timer or slot waits (a reading every second) thus takes every
// click on its buttons, a little later. A close of a window meanwhile ends what was kept for it (Going):
// the window goes, and nothing it was asked before runs after its close or holds it back.
class InputRefusal : public QObject
{
public:
    // level: the window thread's count of running event loops while the wait's own is the innermost.
    explicit InputRefusal(int level)
        : level(level)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputRefusal() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        // Posted, in order, behind what the wait's end itself posts to its window: taken by the loop
        // the wait returns to, or kept again by a wait around this one.
        for (Kept& input : kept) {
            if (input.receiver.isNull() || (!input.window.isNull() && Going(input.window)))
                continue;
            QCoreApplication::postEvent(input.receiver, input.event.release());
        }
    }
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // The receiver is asked first: an event posted to one of the window thread's other objects (a
        // relay's wake-up) was made by a worker, and only Qt's queue, unseen by the thread checks, orders
        // its making before this read; the technician's input goes to widgets, windows and shortcuts only.
        if (!TakesInput(receiver))
            return false;
        if (!IsUserInput(event->type()) || QThread::currentThread()->loopLevel() != level)
            return false;
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                         || event->type() == QEvent::ShortcutOverride;
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && GoesToDialog(receiver))
            return false;
        Keep(receiver, event);
        return true;
    }

private:
    struct Kept {
        QPointer<QObject> receiver;
        // The top-level widget it goes to, whose close ends it.
        QPointer<QWidget> window;
        std::unique_ptr<QEvent> event;
    };

    void Keep(QObject* receiver, const QEvent* event)
    {
        std::unique_ptr<QEvent> copy = KeptCopy(event);
        // A click on a button held off, or a key to a field held off, is none to take later.
        if (copy == nullptr || !Takes(LandsOn(receiver, event)))
            return;
        kept.push_back({receiver, TopLevelOf(receiver), std::move(copy)});
    }

    const int level;
    std::vector<Kept> kept;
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
