#pragma once
// The close tables on a real X display: a run with ORV_X_DISPLAY=1 starts an X server of its own (Xvfb,
// on a display number it picks itself) before the application, and runs on Qt's xcb platform there.
// The closes and keys of the rows are then sent as a desktop sends them: the window manager's close as
// a WM_PROTOCOLS / WM_DELETE_WINDOW client message to the window, Escape and clicks as key and button
// events of the X server (XTest). On any other platform they go into Qt's window-system queue, as the
// offscreen rows have always sent them.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

#include <sys/types.h>

namespace testsupport {

// Built first in a test's main: with ORV_X_DISPLAY set, starts Xvfb on a free display (-displayfd) of
// the bench's 1280x800 screen and points DISPLAY at it and QT_QPA_PLATFORM at xcb; the server is ended
// with the object. Without it, nothing.
class XDisplayRun
{
public:
    XDisplayRun();
    ~XDisplayRun();
    XDisplayRun(const XDisplayRun&) = delete;
    XDisplayRun& operator=(const XDisplayRun&) = delete;

    // Why the server asked for could not be had; empty when it runs or none was asked for.
    QString Error() const { return error; }
    // The test's run: the test's own functions, or, where the server asked for could not be had, one
    // that fails saying why (a missing X server fails the run; it is never skipped).
    int Run(QObject& test, int argc, char** argv) const;

private:
    QString error;
    pid_t server = -1;
    QByteArray runtimeDir;
};

// Whether the application runs on a real X display (Qt's xcb platform).
bool OnXDisplay();

// The window manager's close of window (its title bar's close button, or wmctrl -c).
void SendWindowManagerClose(QWidget* window);
// The window manager's close of window, sent through the X server, and waiting in the window thread's
// queue when this returns, not yet handled: Qt's event from the server is taken as it reaches the
// window thread (events before it are handled) and queued there as Qt queues a close. For a close that
// must be waiting when the test's next step begins (an in-process call): sent alone, it reaches the
// window thread whenever the server and Qt's reader thread get their turn. Off the X display, queued.
// False when the server's close did not come within boundMs.
bool SendWindowManagerCloseQueued(QWidget* window, int boundMs = 10000);
// Escape pressed and released in window, which gets the keyboard's focus first (as a click on it
// gives it on a desktop).
void SendEscape(QWidget* window);
// A click of the left button at the centre of target, whose window the pointer is moved over.
void SendClick(QWidget* target);
// Half of it: the press (the pointer moved there first) or the release, where the pointer is.
void SendButton(QWidget* target, bool press);
// The digits of text typed on the keyboard, each key pressed and released, into the window with the
// keyboard's focus (window's, which has it already: a click or its activation gave it).
void SendDigits(QWidget* window, const QString& text);
// A key that answers a box (Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space or Qt::Key_Escape) pressed
// and released in window, which gets the keyboard's focus first, as SendEscape does.
void SendKey(QWidget* window, Qt::Key key);

// While it lives, calls arrived each time a mouse button's release from the X server reaches the
// window thread, as Qt takes it from the server's queue and before it hands it to a widget: the
// machine's share of a click's delay on the X display (the server, Qt's reader thread, the window
// thread's turn), which no wait of the program holds back. Nothing is called off the X display.
class XButtonArrivals : public QAbstractNativeEventFilter
{
public:
    explicit XButtonArrivals(std::function<void()> arrived);
    ~XButtonArrivals() override;
    XButtonArrivals(const XButtonArrivals&) = delete;
    XButtonArrivals& operator=(const XButtonArrivals&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    std::function<void()> arrived;
};

// Counts the window system's closes and Escape presses as they reach a window, from then on (on the X
// display they come through the server, so Qt's own queue does not tell whether one was taken). What
// a painted wait refuses is not counted.
class WindowSystemCloses : public QObject
{
public:
    explicit WindowSystemCloses(QWidget* window)
        : window(window)
    {
        qApp->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const bool close = event->type() == QEvent::Close && event->spontaneous();
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if ((close || escape) && receiver == window->windowHandle())
            ++count;
        return false;
    }

private:
    QWidget* const window;
};

} // namespace testsupport

// A test main for a plain widget test that may run on the X display of its own (see XDisplayRun).
#define ORV_X_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        testsupport::XDisplayRun display;                                                          \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return display.Run(test, argc, argv);                                                      \
    }
