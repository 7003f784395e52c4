#include "app/moduleinfo.h"

#include "operations/operationorv.h"

namespace moduleinfo {

bool ReadModuleInfoByAddress(quint8 address, QString* name, quint16* version)
{
    // A short-lived stand operations object per module line, so that these reads are logged like
    // every other exchange; it is gone before the next line makes its own.
    OperationORV operation;
    return operation.ReadModuleInfoByAddress(address, name, version);
}

} // namespace moduleinfo
