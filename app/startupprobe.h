#pragma once
// For the start-up benchmark: when ORV_STARTUP_PROBE is set, the first time a window is on the screen
// the process writes "shown <peak resident memory in kB>" on its standard output.

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace startupprobe {

inline long PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

class ShownReporter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window != nullptr && window->isExposed()) {
            window->removeEventFilter(this);
            // Reported once the exposure has been handled, that is once the window has been painted.
            QTimer::singleShot(0, this, [this] {
                std::printf("shown %ld\n", PeakResidentKb());
                std::fflush(stdout);
                deleteLater();
            });
        }
        return false;
    }
};

// Call after show().
inline void ReportWhenShown(QWidget& window)
{
    if (!qEnvironmentVariableIsSet("ORV_STARTUP_PROBE") || window.windowHandle() == nullptr)
        return;
    window.windowHandle()->installEventFilter(new ShownReporter(&window));
}

} // namespace startupprobe
