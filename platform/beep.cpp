#include "platform/beep.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace platform {

namespace {
std::atomic<int> beepCount{0};
}

void Beep()
{
    ++beepCount;
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QApplication*>(app) == nullptr)
        return;
    // Testers ask their questions from their own threads; the bell belongs to the window thread.
    if (QThread::currentThread() == app->thread())
        QApplication::beep();
    else
        QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

int BeepCount()
{
    return beepCount.load();
}

} // namespace platform
