#pragma once
// What the painted waits' tests share: the waits' clock set by the test, the window system's events
// still queued, a window shown active with them taken, a count of the technician's presses and releases
// as they reach a window (before a painted wait refuses them), and the input rows' window.

#include "platform/windowthread.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface_p.h>

#include <chrono>

namespace testsupport {

// The painted waits' clock while it lives (windowthread::SetWaitClock): the row's moments, from At(0). It
// runs ten minutes behind the monotonic clock, so that the X server's own times on input are none to go
// by. Every wait begun meanwhile starts at the moment the clock shows then; the looks of the waits read it.
class WaitClock
{
public:
    WaitClock()
        : base(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                   .count()
               - 600000)
        , now(base)
    {
        windowthread::SetWaitClock([this] {
            ++reads;
            return now;
        });
    }
    ~WaitClock() { windowthread::SetWaitClock(nullptr); }
    WaitClock(const WaitClock&) = delete;
    WaitClock& operator=(const WaitClock&) = delete;

    void At(qint64 ms)
    {
        now = base + ms;
        readsAtSet = reads;
    }
    // A look of a wait has read the clock since At, and ended (a later read came after it).
    bool LookedSince() const { return reads >= readsAtSet + 2; }

private:
    const qint64 base;
    qint64 now;
    int reads = 0;
    int readsAtSet = 0;
};

// A hang's bound of the waits below.
constexpr int kWaitInputHangMs = 30000;

inline int WindowSystemEventsQueued()
{
    return QWindowSystemInterfacePrivate::windowSystemEventsQueued();
}

// Shows the window, active, with what the window system said of it taken.
inline bool ShowActive(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window)
           && QTest::qWaitFor([] { return WindowSystemEventsQueued() == 0; }, kWaitInputHangMs);
}

// Tells of the technician's input (presses and releases of a button or a key) as it reaches a window,
// before a painted wait refuses it. Made inside the wait, so that it sees the input ahead of the wait's
// own refusal (the filter installed last is asked first); gone before the wait hands what it kept on.
class InputSeen : public QObject
{
public:
    explicit InputSeen(QWidget* window)
        : window(window)
    {
        qApp->installEventFilter(this);
    }
    ~InputSeen() override { qApp->removeEventFilter(this); }
    int presses = 0;
    int releases = 0;
    // Whether count clicks or keys have reached the window whole, each press with its release (a wait
    // let go between them would leave the release to the window alone).
    bool Whole(int count) const { return presses >= count && releases >= count; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
        const bool release = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
        if (!press && !release)
            return false;
        // Its first receiver: the window's, or one of its widgets; the wait refuses it there.
        if (receiver == window->windowHandle()
            || (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window))
            ++(press ? presses : releases);
        return false;
    }

private:
    QWidget* const window;
};

// The window of the input rows: a button that counts its clicks, a voltage field at 48 (selected, with
// the keyboard's focus), a button held off by the window itself, and what the button saw in the field.
struct InputWindow : QWidget {
    QPushButton* button = new QPushButton(QStringLiteral("Unit acquisition"), this);
    QLineEdit* field = new QLineEdit(QStringLiteral("48"), this);
    QPushButton* heldOff = new QPushButton(QStringLiteral("Held off"), this);
    int clicks = 0;
    QStringList seen;
    InputWindow()
    {
        resize(400, 200);
        button->setGeometry(20, 20, 200, 60);
        field->setGeometry(20, 100, 200, 30);
        heldOff->setGeometry(240, 20, 140, 60);
        heldOff->setEnabled(false);
        connect(button, &QPushButton::clicked, this, [this] {
            ++clicks;
            seen << field->text();
        });
    }
    bool Ready()
    {
        if (!ShowActive(this))
            return false;
        field->setFocus();
        field->selectAll();
        return QTest::qWaitFor([this] { return field->hasFocus() && WindowSystemEventsQueued() == 0; }, kWaitInputHangMs);
    }
};

} // namespace testsupport
