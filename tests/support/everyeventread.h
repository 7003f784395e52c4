#pragma once
// Reads the type of every event the application delivers, as an application's event filter does (a
// test's watch of its windows, a desktop's accessibility bridge). An event that another thread made
// and handed over only through Qt's event queue, whose lock the thread sanitizer does not see, fails a
// run under the sanitizer with a race report at this read.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace testsupport {

class EveryEventRead : public QObject
{
public:
    EveryEventRead() { QCoreApplication::instance()->installEventFilter(this); }
    ~EveryEventRead() override { QCoreApplication::instance()->removeEventFilter(this); }
    EveryEventRead(const EveryEventRead&) = delete;
    EveryEventRead& operator=(const EveryEventRead&) = delete;

    // How many of the events read were of the first user type (the program's own wake-ups).
    int UserEventsRead() const { return users; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::User)
            ++users;
        return QObject::eventFilter(watched, event);
    }

private:
    int users = 0;
};

} // namespace testsupport
