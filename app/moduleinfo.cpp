#include "app/moduleinfo.h"

#include "operations/operationorv.h"
#include "stand/standclock.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace moduleinfo {

bool ReadModuleInfoByAddress(quint8 address, QString* name, quint16* version)
{
    // A short-lived stand operations object per module line, so that these reads are logged like
    // every other exchange; it is gone before the next line makes its own.
    auto operation = std::make_unique<OperationORV>();
    const bool read = operation->ReadModuleInfoByAddress(address, name, version);
    // Its exchange log's last lines may wait for another program that holds the log's lock: a window
    // thread keeps the windows painted meanwhile.
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() == application->thread()) {
        StandClock::WaitHook painted([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        operation.reset();
    }
    return read;
}

} // namespace moduleinfo
