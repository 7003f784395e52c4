#pragma once
// The exchange log refused to the program's stand operations, and the technician of the box that says
// so: what the tests of a close during that box share.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace testsupport {

// While it lives, a file stands where the logs' folder of the current folder belongs: stand operations
// made meanwhile can have no exchange log.
class RefusedLog
{
public:
    RefusedLog()
    {
        QDir(QStringLiteral("logs")).removeRecursively();
        QFile blocking(QStringLiteral("logs"));
        made = blocking.open(QIODevice::WriteOnly);
    }
    ~RefusedLog() { QFile::remove(QStringLiteral("logs")); }
    RefusedLog(const RefusedLog&) = delete;
    RefusedLog& operator=(const RefusedLog&) = delete;
    bool Made() const { return made; }

private:
    bool made = false;
};

// Escape pressed and let go in the widget's window, as the window system hands it over.
inline void PressEscape(QWidget* widget)
{
    QWindowSystemInterface::handleKeyEvent(widget->windowHandle(), QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent(widget->windowHandle(), QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
}

// The technician of the first message box that comes, in the box's own loop: reads it (its text and
// the window it is over) and does act once; a box still open 10 s after that is ended (leftOpen), so
// that the test ends, and fails.
class FirstBox
{
public:
    explicit FirstBox(std::function<void(QMessageBox*)> act)
    {
        QObject::connect(&look, &QTimer::timeout, [this, act] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (shown == nullptr)
                return;
            if (sinceActed.isValid()) {
                if (sinceActed.elapsed() > 10000) {
                    leftOpen = true;
                    shown->reject();
                }
                return;
            }
            box = shown;
            text = shown->text();
            over = shown->parentWidget();
            sinceActed.start();
            act(shown);
        });
        look.start(5);
    }
    // A box came, was acted on and has gone.
    bool Gone() const { return sinceActed.isValid() && (box == nullptr || !box->isVisible()); }

    QString text;
    QWidget* over = nullptr;
    bool leftOpen = false;

private:
    QTimer look;
    QPointer<QMessageBox> box;
    QElapsedTimer sinceActed;
};

} // namespace testsupport
