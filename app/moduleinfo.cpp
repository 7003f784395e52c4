#include "app/moduleinfo.h"

#include "stand/modules/bdmloader.h"
#include "stand/modules/module.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"

#include <QByteArray>
#include <QtDebug>

// This reads through the module command classes directly; the stand operations will take it
// over with their own modules (and their exchange log) once they exist.

namespace moduleinfo {

namespace {

constexpr uint32_t kAfterRequestMs = 100;
constexpr uint32_t kBdmControllerStartMs = 500;
constexpr int kProgramNameLength = 7;

void ReadModuleInfo(T_ORV_Module& module, QString* name, quint16* version)
{
    name->clear();
    *version = 0;
    try {
        module.RequestProgramName();
        QByteArray bytes;
        // Only what actually arrived: AnswerByte gives 0 beyond the received answer.
        for (int i = 1; i <= kProgramNameLength; ++i)
            bytes.append(static_cast<char>(module.AnswerByte(static_cast<uint16_t>(i))));
        const int end = bytes.indexOf('\0');
        *name = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    } catch (const ORV_Exception&) {
        qDebug() << "Error read block name";
    }
    StandClock::SleepMs(kAfterRequestMs);
    try {
        module.RequestFirmwareVersion();
        *version = static_cast<quint16>(module.AnswerByte(1) * 256 + module.AnswerByte(2));
    } catch (const ORV_Exception&) {
        qDebug() << "Error read block version";
    }
    StandClock::SleepMs(kAfterRequestMs);
}

} // namespace

bool ReadModuleInfoByAddress(quint8 address, QString* name, quint16* version)
{
    name->clear();
    *version = 0;
    try {
        switch (address) {
        case 1: {
            T_ORV_Module gateway('A', 1);
            ReadModuleInfo(gateway, name, version);
            return true;
        }
        case 2: {
            // The BDM loader answers only while the power supply's BDM controller is on.
            T_M2_PowerSupply powerSupply;
            powerSupply.EnableBdmController(1);
            StandClock::SleepMs(kBdmControllerStartMs);
            T_M2_BDMLoader bdmLoader;
            ReadModuleInfo(bdmLoader, name, version);
            powerSupply.EnableBdmController(0);
            return true;
        }
        case 3: {
            T_M2_PowerSupply powerSupply;
            ReadModuleInfo(powerSupply, name, version);
            return true;
        }
        case 4:
        case 5:
        case 6: {
            T_ORV_Module module('B', address);
            ReadModuleInfo(module, name, version);
            return true;
        }
        default:
            return false;
        }
    } catch (const ORV_Exception&) {
        return false;
    }
}

} // namespace moduleinfo
