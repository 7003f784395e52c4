#pragma once
// A call to the window thread that a worker asks for: its event is made here, on the window thread,
// and the worker only posts it, so that nothing a worker made crosses Qt's queue (whose lock the thread
// sanitizer does not see). Posted once at most; the call comes behind what was queued before it.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <functional>
#include <utility>

namespace testsupport {

class WindowThreadCall : public QObject
{
public:
    explicit WindowThreadCall(std::function<void()> call)
        : call(std::move(call))
        , wakeUp(new QEvent(Type()))
    {
    }
    ~WindowThreadCall() override { delete wakeUp.load(); }
    WindowThreadCall(const WindowThreadCall&) = delete;
    WindowThreadCall& operator=(const WindowThreadCall&) = delete;

    // From any thread, once; a second post is none.
    void Post()
    {
        if (QEvent* event = wakeUp.exchange(nullptr))
            QCoreApplication::postEvent(this, event);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != Type())
            return QObject::event(event);
        call();
        return true;
    }

private:
    static QEvent::Type Type()
    {
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    const std::function<void()> call;
    std::atomic<QEvent*> wakeUp;
};

} // namespace testsupport
