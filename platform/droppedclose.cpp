#include "platform/droppedclose.h"

#include <QMetaObject>
#include <QWindow>
#include <QtDebug>

// Qt's own window-system event queue: the one place a close request passes before Qt drops it.
#include <QtGui/private/qwindow_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

bool WindowBlocked(QWindow* window)
{
    return window != nullptr && static_cast<QWindowPrivate*>(QObjectPrivate::get(window))->blockedByModalWindow;
}

} // namespace

// Sees every event of the window system's queue before Qt handles it, and hands it on unchanged.
class DroppedCloses : public QWindowSystemEventHandler
{
public:
    static DroppedCloses& Instance()
    {
        static DroppedCloses handler;
        return handler;
    }

    void Add(DroppedCloseWatch* watch)
    {
        if (watches.empty()) {
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
            // Qt takes one handler only: with another one in place, these requests go on being dropped.
            if (QWindowSystemInterfacePrivate::eventHandler != this)
                qWarning() << "Close requests of blocked windows cannot be seen: another handler holds Qt's queue.";
        }
        watches.push_back(watch);
    }

    void Remove(DroppedCloseWatch* watch)
    {
        watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
        if (watches.empty())
            QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
    }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Close) {
            // Judged as Qt judges it (processCloseEvent), just before it does.
            QWindow* window = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window.data();
            if (WindowBlocked(window)) {
                for (DroppedCloseWatch* watch : watches) {
                    QWidget* widget = watch->widget.data();
                    if (widget == nullptr || widget->windowHandle() != window || (watch->wanted && !watch->wanted()))
                        continue;
                    // Queued: the window thread is inside Qt's queue here, often in a modal window's loop.
                    QMetaObject::invokeMethod(widget, watch->dropped, Qt::QueuedConnection);
                }
            }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    std::vector<DroppedCloseWatch*> watches;
};

DroppedCloseWatch::DroppedCloseWatch(QWidget* widget, std::function<void()> dropped, std::function<bool()> wanted)
    : widget(widget)
    , dropped(std::move(dropped))
    , wanted(std::move(wanted))
{
    DroppedCloses::Instance().Add(this);
}

DroppedCloseWatch::~DroppedCloseWatch()
{
    DroppedCloses::Instance().Remove(this);
}

bool DroppedCloseWatch::Blocked() const
{
    return widget != nullptr && WindowBlocked(widget->windowHandle());
}

} // namespace platform
