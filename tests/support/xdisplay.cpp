#include "tests/support/xdisplay.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// How long the server may take to say its display: only a hang's bound. An idle machine starts it in well
// under a second; at twice CI's density on 2 cores, with a sanitizer's tests beside it, one start took
// over 20 s (its keymap's compiler is a program of its own, and a score of servers already held the
// first display numbers).
constexpr int kServerStartMs = 120000;

// The run of a test whose X server could not be had: its one function fails, saying why.
class MissingXDisplay : public QObject
{
    Q_OBJECT

public:
    explicit MissingXDisplay(QString why)
        : why(std::move(why))
    {
    }

private slots:
    void xDisplay() { QFAIL(qPrintable(why)); }

private:
    const QString why;
};

// Qt's own side, for the platforms without an X server: the window-system queue, left for the event
// loop to take as a desktop's requests are.
void QueueClose(QWidget* window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window->window()->windowHandle());
}

void QueueEscape(QWidget* window)
{
    using Queue = QWindowSystemInterface;
    QWindow* handle = window->window()->windowHandle();
    Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
}

void QueueButton(QWidget* target, bool press)
{
    using Queue = QWindowSystemInterface;
    QWidget* window = target->window();
    const QPoint local = target->mapTo(window, target->rect().center());
    const QPoint global = window->mapToGlobal(local);
    if (press)
        Queue::handleMouseEvent<Queue::AsynchronousDelivery>(window->windowHandle(), local, global, Qt::LeftButton,
                                                             Qt::LeftButton, QEvent::MouseButtonPress);
    else
        Queue::handleMouseEvent<Queue::AsynchronousDelivery>(window->windowHandle(), local, global, Qt::NoButton,
                                                             Qt::LeftButton, QEvent::MouseButtonRelease);
}

void QueueClick(QWidget* target)
{
    QueueButton(target, true);
    QueueButton(target, false);
}

void QueueDigits(QWidget* window, const QString& text)
{
    using Queue = QWindowSystemInterface;
    QWindow* handle = window->window()->windowHandle();
    for (const QChar digit : text) {
        const int key = Qt::Key_0 + digit.digitValue();
        Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyPress, key, Qt::NoModifier, QString(digit));
        Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyRelease, key, Qt::NoModifier, QString(digit));
    }
}

// The text Qt's platforms give with a key of SendKey.
QString KeyText(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Escape:
        return QString(QChar(0x1b));
    default:
        return QString();
    }
}

void QueueKey(QWidget* window, Qt::Key key)
{
    using Queue = QWindowSystemInterface;
    QWindow* handle = window->window()->windowHandle();
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyPress, key, modifiers, KeyText(key));
    Queue::handleKeyEvent<Queue::AsynchronousDelivery>(handle, QEvent::KeyRelease, key, modifiers, KeyText(key));
}

} // namespace

} // namespace testsupport

// Xlib's macros (KeyPress, None, Bool, Status) would clash with Qt's names: it comes after all of Qt.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

namespace {

// The test's own connection to the X server, beside Qt's: the window manager's and the keyboard's side.
Display* Connection()
{
    static Display* display = [] {
        // An error of a request (a focus on a window not yet shown) is written, not the process ended.
        XSetErrorHandler([](Display* on, XErrorEvent* error) {
            char text[256] = {};
            XGetErrorText(on, error->error_code, text, sizeof text);
            std::fprintf(stderr, "X display: request %d failed: %s\n", int(error->request_code), text);
            return 0;
        });
        return XOpenDisplay(nullptr);
    }();
    if (display == nullptr)
        qFatal("X display: no connection to %s", qgetenv("DISPLAY").constData());
    return display;
}

::Window XWindowOf(QWidget* widget)
{
    return ::Window(widget->window()->winId());
}

} // namespace

XDisplayRun::XDisplayRun()
{
    if (qEnvironmentVariableIsEmpty("ORV_X_DISPLAY"))
        return;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        error = QStringLiteral("X display: no pipe for the server's display number: %1").arg(strerror(errno));
        return;
    }
    char runtimeTemplate[] = "/tmp/orv-xdisplay-XXXXXX";
    if (mkdtemp(runtimeTemplate) != nullptr)
        runtimeDir = runtimeTemplate;
    const QByteArray log = runtimeDir.isEmpty() ? QByteArray("/dev/null") : runtimeDir + "/xvfb.log";
    const QByteArray descriptor = QByteArray::number(pipeEnds[1]);
    server = fork();
    if (server == 0) {
        // The server goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(pipeEnds[0]);
        const int out = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", descriptor.constData(), "-screen", "0", "1280x800x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    if (server < 0) {
        close(pipeEnds[0]);
        error = QStringLiteral("X display: the server could not be started: %1").arg(strerror(errno));
        return;
    }
    // The server writes its display's number, then a new line, once it takes connections.
    QByteArray number;
    pollfd look{pipeEnds[0], POLLIN, 0};
    while (!number.endsWith('\n') && poll(&look, 1, kServerStartMs) > 0) {
        char chunk[16];
        const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        number.append(chunk, int(got));
    }
    close(pipeEnds[0]);
    bool numbered = false;
    const int display = number.trimmed().toInt(&numbered);
    if (!number.endsWith('\n') || !numbered) {
        error = QStringLiteral("X display: Xvfb did not start (is it installed? scripts/deps installs it)");
        if (QFileInfo(QString::fromLocal8Bit(log)).size() > 0)
            error += QStringLiteral("; its output is in %1").arg(QString::fromLocal8Bit(log));
        return;
    }
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!runtimeDir.isEmpty())
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    // No session bus: on xcb, Qt's accessibility asks for one at the first accessible change, and without an
    // address the bus library starts its own from a forked child, which can hang in the sanitizers' allocator
    // before its exec (the window's construction waited on it forever). An address with nothing behind it
    // fails at once, and the desktop's own bus stays out of the tests.
    const QByteArray noBus = (runtimeDir.isEmpty() ? QByteArray("/nonexistent") : runtimeDir) + "/no-session-bus";
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + noBus);
}

XDisplayRun::~XDisplayRun()
{
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    // A server that said why it did not start keeps its output for the reader of the failure.
    if (!runtimeDir.isEmpty() && (error.isEmpty() || QFileInfo(QString::fromLocal8Bit(runtimeDir + "/xvfb.log")).size() == 0))
        QDir(QString::fromLocal8Bit(runtimeDir)).removeRecursively();
}

int XDisplayRun::Run(QObject& test, int argc, char** argv) const
{
    QString why = error;
    // A run that asked for the X display and is on another platform proves nothing of it.
    if (why.isEmpty() && server > 0 && !OnXDisplay())
        why = QStringLiteral("X display: the application runs on the %1 platform, not on xcb")
                  .arg(QGuiApplication::platformName());
    if (why.isEmpty())
        return QTest::qExec(&test, argc, argv);
    MissingXDisplay missing(why);
    // The test's own options name its functions, which this one has not.
    return QTest::qExec(&missing, QStringList{QString::fromLocal8Bit(argv[0])});
}

bool OnXDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void SendWindowManagerClose(QWidget* window)
{
    if (!OnXDisplay()) {
        QueueClose(window);
        return;
    }
    Display* display = Connection();
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = XWindowOf(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, XWindowOf(window), False, NoEventMask, &event);
    XSync(display, False);
}

namespace {

// Takes the window manager's close of one window from the events Qt reads from the server.
class CloseCatch : public QAbstractNativeEventFilter
{
public:
    CloseCatch(::Window window, Atom protocols, Atom deleteWindow)
        : window(window), protocols(protocols), deleteWindow(deleteWindow)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CloseCatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    CloseCatch(const CloseCatch&) = delete;
    CloseCatch& operator=(const CloseCatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        if (caught || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        caught = client->window == window && client->type == protocols && client->data.data32[0] == deleteWindow;
        return caught;
    }

    bool caught = false;

private:
    const ::Window window;
    const Atom protocols;
    const Atom deleteWindow;
};

} // namespace

bool SendWindowManagerCloseQueued(QWidget* window, int boundMs)
{
    if (!OnXDisplay()) {
        QueueClose(window);
        return true;
    }
    Display* display = Connection();
    CloseCatch close(XWindowOf(window), XInternAtom(display, "WM_PROTOCOLS", False),
                     XInternAtom(display, "WM_DELETE_WINDOW", False));
    SendWindowManagerClose(window);
    QElapsedTimer waited;
    waited.start();
    while (!close.caught && waited.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!close.caught)
        return false;
    // As Qt's platform queues the window manager's close it takes.
    QueueClose(window);
    return true;
}

void SendEscape(QWidget* window)
{
    if (!OnXDisplay()) {
        QueueEscape(window);
        return;
    }
    Display* display = Connection();
    XSetInputFocus(display, XWindowOf(window), RevertToParent, CurrentTime);
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    XSync(display, False);
}

void SendClick(QWidget* target)
{
    if (!OnXDisplay()) {
        QueueClick(target);
        return;
    }
    Display* display = Connection();
    const QPoint at = target->mapToGlobal(target->rect().center());
    XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void SendButton(QWidget* target, bool press)
{
    if (!OnXDisplay()) {
        QueueButton(target, press);
        return;
    }
    Display* display = Connection();
    if (press) {
        const QPoint at = target->mapToGlobal(target->rect().center());
        XTestFakeMotionEvent(display, -1, at.x(), at.y(), CurrentTime);
    }
    XTestFakeButtonEvent(display, 1, press ? True : False, CurrentTime);
    XSync(display, False);
}

XButtonArrivals::XButtonArrivals(std::function<void()> arrived)
    : arrived(std::move(arrived))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XButtonArrivals::~XButtonArrivals()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XButtonArrivals::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    // The high bit marks an event that another client sent; XTest's come as the device's own. Qt
    // takes the mouse through the X input extension where the server has it (its generic events,
    // XI_ButtonRelease), else as the core protocol's.
    constexpr uint16_t kXIButtonRelease = 5;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_BUTTON_RELEASE
        || (type == XCB_GE_GENERIC && static_cast<const xcb_ge_generic_event_t*>(message)->event_type == kXIButtonRelease))
        arrived();
    return false;
}

void SendDigits(QWidget* window, const QString& text)
{
    if (!OnXDisplay()) {
        QueueDigits(window, text);
        return;
    }
    Display* display = Connection();
    for (const QChar digit : text) {
        const KeyCode key = XKeysymToKeycode(display, KeySym(XK_0 + digit.digitValue()));
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    }
    XSync(display, False);
}

void SendKey(QWidget* window, Qt::Key key)
{
    if (!OnXDisplay()) {
        QueueKey(window, key);
        return;
    }
    KeySym symbol = NoSymbol;
    switch (key) {
    case Qt::Key_Return:
        symbol = XK_Return;
        break;
    case Qt::Key_Enter:
        symbol = XK_KP_Enter;
        break;
    case Qt::Key_Space:
        symbol = XK_space;
        break;
    case Qt::Key_Escape:
        symbol = XK_Escape;
        break;
    default:
        qFatal("SendKey: no key of a box's answer: %d", int(key));
    }
    Display* display = Connection();
    XSetInputFocus(display, XWindowOf(window), RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

} // namespace testsupport

#include "xdisplay.moc"
