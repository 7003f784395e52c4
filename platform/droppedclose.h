#pragma once
// The window system's close requests that Qt drops without a word: those of a window that a modal
// window blocks (a title bar's close, the desktop's close request, a session's end).

#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {

// While it lives, each close request of the window system for the widget's window that comes while a
// modal window blocks it calls dropped, queued in the window thread. Qt hands such a request to no
// window at all; every other request goes on to Qt as before. A request the window system holds back
// meanwhile (a wait that takes no user input) is seen when a later event loop takes it.
// wanted, when given, is asked at once, as the request is dropped: false leaves it out. What holds at
// that moment decides, not what holds when the queued call comes (on a busy machine the blocking
// window's answer, a timer of the same turn, may have ended the window's end by then).
class DroppedCloseWatch
{
public:
    DroppedCloseWatch(QWidget* widget, std::function<void()> dropped, std::function<bool()> wanted = {});
    ~DroppedCloseWatch();
    DroppedCloseWatch(const DroppedCloseWatch&) = delete;
    DroppedCloseWatch& operator=(const DroppedCloseWatch&) = delete;

    // Whether a modal window blocks the widget's window now (a close request of it would be dropped).
    bool Blocked() const;

private:
    friend class DroppedCloses;
    QPointer<QWidget> widget;
    std::function<void()> dropped;
    std::function<bool()> wanted;
};

} // namespace platform
