#pragma once
// A loader's programming job run on a fresh simulated stand with the firmware file "fw.glo" of the
// working folder, and the FLASH pages the unit holds afterwards.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "standsim/standsim_api.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace testsupport {

// A named piece of a simulated module's state; empty for an unknown one.
inline QByteArray SimState(int address, const QString& name)
{
    QByteArray value(256, 0);
    const int length = StandSim_ModuleState(address, name.toLatin1().constData(), reinterpret_cast<uint8_t*>(value.data()),
                                            value.size());
    return length < 0 ? QByteArray() : value.left(length);
}

// The 128 bytes of FLASH behind an S-record page, as each loader's target holds them.
inline QByteArray FlashPage(bool can, uint32_t page)
{
    if (can) {
        uint32_t target = 0;
        if (!CanThread::MapSRecordPage(page, &target))
            return QByteArray();
        return SimState(1, QStringLiteral("boot:flash:") + QStringLiteral("%1").arg(target, 6, 16, QLatin1Char('0')).toUpper());
    }
    uint8_t ppage = 0;
    uint8_t block = 0;
    uint16_t local = 0;
    if (!BdmThread::MapSRecordPage(page, &ppage, &block, &local))
        return QByteArray();
    return SimState(2, QStringLiteral("page:%1:%2").arg(ppage, 2, 16, QLatin1Char('0')).arg(local & 0x3FFF, 4, 16, QLatin1Char('0')));
}

// The programming job of one loader on a fresh simulated stand, with "fw.glo"; onLine sees its log
// lines as they are sent. beforeJob, when given, runs once the stand is set up (to inject faults).
inline LoaderJobReport ProgramFile(bool can, const std::function<void(const QString&)>& onLine = {},
                                   const std::function<void()>& beforeJob = {})
{
    const auto seeLine = [&](const LoaderJobReport& sofar) {
        if (onLine)
            onLine(sofar.lines.last().first);
        return false;
    };
    if (!OpenStand()
        || !StandSim_LoadScenario(R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X"},
            "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})"))
        return LoaderJobReport();
    if (!can) {
        BdmSupplyOn();
        StandSim_ClearTrace();
    }
    if (beforeJob)
        beforeJob();
    if (can)
        return RunLoaderJob<CanThread>({"4711", "A", "1", "21", "fw.glo", "0"}, CanThread::JobProgram, false, seeLine);
    return RunLoaderJob<BdmThread>({"123456", "B", "2", "33", "fw.glo", "1", ""}, BdmThread::JobProgram, false, seeLine);
}

} // namespace testsupport
