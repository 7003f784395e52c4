#include "app/moduleinfo.h"

#include "operations/operationorv.h"
#include "platform/paintedwait.h"

namespace moduleinfo {

Reading ReadModule(quint8 address)
{
    Reading reading;
    // The making pauses for the supply, the reads take most of a second, and the end waits for the
    // log's last lines, which wait for another program that holds the logs' lock: none of it on the
    // window thread. The reading changes hands at the thread's join.
    windowthread::RunPainted([address, &reading] {
        OperationORV operation;
        OperationORV::ModuleInfoProblems problems;
        reading.read = operation.ReadModuleInfoByAddress(address, &reading.name, &reading.version, &problems);
        reading.nameProblem = problems.name;
        reading.versionProblem = problems.version;
        return QString();
    });
    return reading;
}

} // namespace moduleinfo
