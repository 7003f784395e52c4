#include "platform/paintedwait.h"

#include "platform/closerule.h"
#include "platform/windowthread.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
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
#include <chrono>
#include <memory>
#include <vector>
#include <thread>
#include <utility>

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

// The clock a test has set for the waits' moments (SetWaitClock); empty: the monotonic clock.
std::function<qint64()>& SetClock()
{
    static std::function<qint64()> clock;
    return clock;
}

// The monotonic clock every kept input's moment and every wait's second is measured on, in
// milliseconds: the technician's second is a real second, never the stand clock's scaled one.
qint64 MonotonicMs()
{
    if (const std::function<qint64()>& clock = SetClock())
        return clock();
    // The steady clock is CLOCK_MONOTONIC on Linux, the clock an X server on this machine stamps input with.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whether an event is the press half of a press and release pair (a click, a key), the release half, and
// what pairs them (the button or the key).
bool IsPress(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
           || event->type() == QEvent::KeyPress;
}
bool IsRelease(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
}
qint64 PairOf(const QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        return static_cast<const QKeyEvent*>(event)->key();
    return -qint64(static_cast<const QMouseEvent*>(event)->button());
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

// The painted waits running on the window thread, by the level of their event loops, innermost last: a
// loop at another level is a box's (one opened inside a wait), which takes its own input.
std::vector<int>& WaitLevels()
{
    static std::vector<int> levels;
    return levels;
}

// Whether the innermost running event loop is a painted wait's.
bool InnermostIsAWait()
{
    const std::vector<int>& levels = WaitLevels();
    return std::find(levels.begin(), levels.end(), QThread::currentThread()->loopLevel()) != levels.end();
}

// The input kept by the running waits for window (and its widgets), dropped: the look greys it.
void DropKeptInputFor(const QWidget* window);

// The top-level windows up now: a wait's own, those that wait for it.
std::vector<QPointer<QWidget>> WindowsUp()
{
    std::vector<QPointer<QWidget>> up;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            up.emplace_back(window);
    }
    return up;
}

// A painted wait that has lasted kShownAfterMs shows it: the windows that were up when it began are
// greyed, each on its own (Qt's disabled look: the window held off, each control keeping its own
// enabled state beneath), and the pointer is busy, while the wait's own loop, or one of another wait
// inside it, is the innermost. Input the wait kept for a window it greys is dropped then: the
// technician saw the window refuse it. What waits for the wait is held, nothing else:
// - a window opened after the wait began (a box, a notice) is left live, also where its owner is
//   greyed (Qt greys a window with its owner; the look gives it back);
// - while a loop of another runs inside the wait (a box's exec()), the look is lifted from every window,
//   so that what the box's modality leaves free is live, and comes back when the wait's loop is the
//   innermost again.
// At its end every window goes back as it was, with its keyboard focus and a field's selection. A
// window held off by its own code, or by a wait around this one, is left to whoever held it off. Escape
// to a greyed dialog lifts the look from it, so that Escape still reaches it (a disabled window takes no
// key); a close of the window system reaches a disabled window as any.
class WaitLook
{
public:
    // level: the window thread's count of running event loops while the wait's own is the innermost.
    WaitLook(qint64 shownAfterMs, int level)
        : shownAfterMs(shownAfterMs)
        , level(level)
        , startMs(MonotonicMs())
        , windows(WindowsUp())
    {
        Looks().push_back(this);
    }
    ~WaitLook()
    {
        Looks().erase(std::find(Looks().begin(), Looks().end(), this));
        if (cursorShown)
            QApplication::restoreOverrideCursor();
        UncoverAll();
    }
    WaitLook(const WaitLook&) = delete;
    WaitLook& operator=(const WaitLook&) = delete;

    // Called at each look of the wait.
    void Look()
    {
        if (MonotonicMs() - startMs < shownAfterMs)
            return;
        // Before the wait's loop has begun, the wait is the innermost all the same.
        const bool busy = QThread::currentThread()->loopLevel() < level || InnermostIsAWait();
        if (busy)
            Cover();
        else
            UncoverAll();
        LeaveLive();
        if (busy != cursorShown) {
            if (busy)
                QApplication::setOverrideCursor(Qt::BusyCursor);
            else
                QApplication::restoreOverrideCursor();
            cursorShown = busy;
        }
    }

    // Escape to window: every running wait's look lets go of it for the rest of the wait.
    static void LiftFrom(QWidget* window)
    {
        for (WaitLook* look : Looks()) {
            for (auto covered = look->coveredWindows.begin(); covered != look->coveredWindows.end(); ++covered) {
                if (covered->window == window) {
                    Uncover(*covered);
                    look->coveredWindows.erase(covered);
                    look->lifted.emplace_back(window);
                    break;
                }
            }
        }
    }

private:
    struct Covered {
        QPointer<QWidget> window;
        // What had the keyboard's focus in it (a window held off loses it), and a field's text and
        // selection then (the loss of focus clears it).
        QPointer<QWidget> focus;
        QString text;
        int selectionStart = -1;
        int selectionLength = 0;
        int cursor = 0;
    };

    static std::vector<WaitLook*>& Looks()
    {
        static std::vector<WaitLook*> looks;
        return looks;
    }

    bool Holds(const QWidget* window) const
    {
        return std::any_of(coveredWindows.begin(), coveredWindows.end(),
                           [window](const Covered& covered) { return covered.window == window; });
    }
    bool Lifted(const QWidget* window) const
    {
        return std::find(lifted.begin(), lifted.end(), window) != lifted.end();
    }

    // Greys the wait's windows not greyed yet. A window's own hold (Qt::WA_ForceDisabled) is what its code
    // or another look set; one greyed only through its owner is covered on its own all the same.
    void Cover()
    {
        std::vector<QWidget*> covering;
        for (const QPointer<QWidget>& window : windows) {
            if (!window.isNull() && window->isVisible() && !window->testAttribute(Qt::WA_ForceDisabled)
                && !Holds(window) && !Lifted(window))
                covering.push_back(window);
        }
        // Every window's focus first: greying an owner takes it from the windows it owns.
        for (QWidget* window : covering) {
            Covered covered;
            covered.window = window;
            covered.focus = window->focusWidget();
            if (auto* field = qobject_cast<QLineEdit*>(covered.focus.data())) {
                covered.text = field->text();
                covered.selectionStart = field->selectionStart();
                covered.selectionLength = field->selectedText().size();
                covered.cursor = field->cursorPosition();
            }
            coveredWindows.push_back(covered);
        }
        for (QWidget* window : covering) {
            window->setEnabled(false);
            DropKeptInputFor(window);
        }
    }

    void UncoverAll()
    {
        for (Covered& covered : coveredWindows)
            Uncover(covered);
        coveredWindows.clear();
    }

    // Every window up that is greyed only through an owner a look greys, and that no look covers (one
    // opened after the wait began): live again. Qt lets a window be enabled under a disabled owner.
    static void LeaveLive()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->isEnabled() || window->testAttribute(Qt::WA_ForceDisabled)
                || CoveredByALook(window))
                continue;
            QWidget* owner = window->parentWidget();
            while (owner != nullptr && !owner->testAttribute(Qt::WA_ForceDisabled))
                owner = owner->parentWidget();
            if (owner != nullptr && CoveredByALook(owner->window()))
                window->setEnabled(true);
        }
    }

    static bool CoveredByALook(const QWidget* window)
    {
        return std::any_of(Looks().begin(), Looks().end(), [window](const WaitLook* look) { return look->Holds(window); });
    }

    static void Uncover(Covered& covered)
    {
        if (covered.window.isNull())
            return;
        covered.window->setEnabled(true);
        if (covered.focus.isNull() || covered.window->focusWidget() != nullptr || !covered.focus->isEnabled())
            return;
        covered.focus->setFocus(Qt::OtherFocusReason);
        auto* field = qobject_cast<QLineEdit*>(covered.focus.data());
        if (field == nullptr || field->text() != covered.text)
            return;
        if (covered.selectionLength == 0)
            field->setCursorPosition(covered.cursor);
        else if (covered.cursor == covered.selectionStart)
            field->setSelection(covered.selectionStart + covered.selectionLength, -covered.selectionLength);
        else
            field->setSelection(covered.selectionStart, covered.selectionLength);
    }

    const qint64 shownAfterMs;
    const int level;
    const qint64 startMs;
    // The windows up when the wait began: those that wait for it.
    const std::vector<QPointer<QWidget>> windows;
    std::vector<Covered> coveredWindows;
    std::vector<QPointer<QWidget>> lifted;
    bool cursorShown = false;
};

// Refuses the technician's input while the window thread's innermost event loop is the one of the wait
// that made it: Qt's platforms are told to take every event, since the X display's keeps the window
// manager's close (WM_DELETE_WINDOW) and every key among the user input it holds back, where no look of
// the wait reaches them. A close passes to the window's close rule, and so does Escape to a dialog (its
// close); a loop begun inside the wait (a box's) is the box's and takes its input.
//
// What is refused is kept only for a moment: a click, a key or a shortcut that landed on something
// enabled is handed on, in its order, once the wait is over, when the window's work that waited has
// ended (so no stand work of the window begins inside another; a wait around this one keeps it again
// until its own end), but only when the wait ends within kKeptInputMs of it. Older input is dropped,
// never handed on: what the technician did seconds ago, on a window that showed nothing of it, must not
// act later (a value typed during a loader's minutes would reach the unit). A release goes with its press.
// The moment is the event's own time where that is the monotonic clock's (an X server's on this
// machine), else when the wait took it; the copy handed on carries it, so that a wait around this one
// measures from the same moment. A close of a window meanwhile ends what was kept for it (Going): the
// window goes, and nothing it was asked before runs after its close or holds it back.
class InputRefusal : public QObject
{
public:
    // level: the window thread's count of running event loops while the wait's own is the innermost.
    explicit InputRefusal(int level)
        : level(level)
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
                    windowsUp.emplace_back(window);
            }
        }
        QCoreApplication::instance()->installEventFilter(this);
        Refusals().push_back(this);
    }
    ~InputRefusal() override
    {
        Refusals().erase(std::find(Refusals().begin(), Refusals().end(), this));
        QCoreApplication::instance()->removeEventFilter(this);
        const qint64 endMs = MonotonicMs();
        // The pairs whose press was dropped: their release goes with it.
        std::vector<qint64> droppedPresses;
        // Posted, in order, behind what the wait's end itself posts to its window: taken by the loop
        // the wait returns to, or kept again by a wait around this one.
        for (Kept& input : kept) {
            const QEvent* event = input.event.get();
            bool drop = input.receiver.isNull() || (!input.window.isNull() && Going(input.window))
                        || endMs - input.madeMs > kKeptInputMs;
            if (IsRelease(event)) {
                const auto press = std::find(droppedPresses.begin(), droppedPresses.end(), PairOf(event));
                if (press != droppedPresses.end()) {
                    droppedPresses.erase(press);
                    drop = true;
                }
            } else if (IsPress(event) && drop) {
                droppedPresses.push_back(PairOf(event));
            }
            if (!drop)
                QCoreApplication::postEvent(input.receiver, input.event.release());
        }
    }
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

    // What every running refusal kept for window, dropped.
    static void DropFor(const QWidget* window)
    {
        for (InputRefusal* refusal : Refusals()) {
            std::vector<Kept>& kept = refusal->kept;
            kept.erase(std::remove_if(kept.begin(), kept.end(), [window](const Kept& input) { return input.window == window; }),
                       kept.end());
        }
    }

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
        // A window opened after the wait began does not wait for it: it takes its input.
        QWidget* const window = TopLevelOf(receiver);
        if (window != nullptr && std::find(windowsUp.begin(), windowsUp.end(), window) == windowsUp.end())
            return false;
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                         || event->type() == QEvent::ShortcutOverride;
        if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && GoesToDialog(receiver)) {
            if (QWidget* window = TopLevelOf(receiver))
                WaitLook::LiftFrom(window);
            return false;
        }
        Keep(receiver, event);
        return true;
    }

private:
    static std::vector<InputRefusal*>& Refusals()
    {
        static std::vector<InputRefusal*> refusals;
        return refusals;
    }

    struct Kept {
        QPointer<QObject> receiver;
        // The top-level widget it goes to, whose close ends it.
        QPointer<QWidget> window;
        std::unique_ptr<QEvent> event;
        // When it was made, on the monotonic clock.
        qint64 madeMs;
    };

    void Keep(QObject* receiver, const QEvent* event)
    {
        std::unique_ptr<QEvent> copy = KeptCopy(event);
        // A click on a button held off, or a key to a field held off, is none to take later.
        if (copy == nullptr || !Takes(LandsOn(receiver, event)))
            return;
        auto* input = static_cast<QInputEvent*>(copy.get());
        const qint64 madeMs = InputMadeMs(input->timestamp(), MonotonicMs());
        input->setTimestamp(static_cast<ulong>(madeMs) & 0xFFFFFFFFul);
        kept.push_back({receiver, TopLevelOf(receiver), std::move(copy), madeMs});
    }

    const int level;
    // The top-level windows up when the wait began: the input to these waits.
    std::vector<QPointer<QWidget>> windowsUp;
    std::vector<Kept> kept;
};

void DropKeptInputFor(const QWidget* window)
{
    InputRefusal::DropFor(window);
}

// The stack of running painted waits' levels, for as long as one lives.
class WaitLevel
{
public:
    explicit WaitLevel(int level)
    {
        WaitLevels().push_back(level);
    }
    ~WaitLevel()
    {
        WaitLevels().pop_back();
    }
    WaitLevel(const WaitLevel&) = delete;
    WaitLevel& operator=(const WaitLevel&) = delete;
};

} // namespace

namespace {
// The one passes of HandleWaitingEvents running now (nested in each other, or in a painted wait).
int passesRunning = 0;
} // namespace

bool InAPaintedWait()
{
    return OnEventLoopThread() && (!WaitLevels().empty() || passesRunning > 0);
}

void SetWaitClock(std::function<qint64()> clock)
{
    SetClock() = std::move(clock);
}

bool TakesInput(QObject* receiver)
{
    return receiver->isWidgetType() || receiver->isWindowType() || qobject_cast<QAction*>(receiver) != nullptr
           || qobject_cast<QShortcut*>(receiver) != nullptr;
}

qint64 InputMadeMs(ulong eventTime, qint64 takenMs)
{
    // An event's time is the X server's: milliseconds of the same monotonic clock, cut to 32 bits. One
    // that lies in the minute before the taking is that clock's; anything else (a time of another
    // clock, one a little ahead of the taking, none) is none to go by.
    constexpr qint64 kWrap = qint64(1) << 32;
    constexpr qint64 kBeforeMs = 60000;
    const qint64 age = ((takenMs - qint64(eventTime)) % kWrap + kWrap) % kWrap;
    return eventTime != 0 && age <= kBeforeMs ? takenMs - age : takenMs;
}

void HandleWaitingEvents()
{
    if (!OnEventLoopThread())
        return;
    const InputRefusal refusal(QThread::currentThread()->loopLevel());
    struct Pass {
        Pass() { ++passesRunning; }
        ~Pass() { --passesRunning; }
    } pass;
    QCoreApplication::processEvents();
}

bool WaitPainted(const std::function<bool()>& done, QDeadlineTimer deadline, const std::function<void()>& meanwhile,
                 Shown shown)
{
    const bool loopThread = OnEventLoopThread();
    std::unique_ptr<WaitLook> waitLook;
    const auto over = [&] {
        if (loopThread && meanwhile)
            meanwhile();
        if (waitLook)
            waitLook->Look();
        return done() || deadline.hasExpired();
    };
    if (loopThread && !over()) {
        // Every event is taken, so that a close of the window system reaches the window's close rule at
        // once (it holds the close or acts); the technician's input is refused meanwhile.
        const int level = QThread::currentThread()->loopLevel() + 1;
        const InputRefusal refusal(level);
        const WaitLevel waitLevel(level);
        // Only a window-system application has windows to grey and a pointer to show busy.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            waitLook = std::make_unique<WaitLook>(shown == Shown::FromTheStart ? 0 : kShownAfterMs, level);
            waitLook->Look();
        }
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
        // The windows go back as they were before what follows runs (the input kept is posted).
        waitLook.reset();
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
