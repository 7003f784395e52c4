#pragma once
// The FLASH pages a loader job sent to the unit, read back from the simulated stand's trace of
// request frames, in the order they went out: the CAN loader's page loads to the gateway (command
// 0x0D: the target address, 128 bytes), the BDM loader's to its module (0x08 sets the page register,
// 0x06 loads 128 bytes at a local address; the boot loader's pages at 0xC000 and above are left out).

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "standsim/standsim_api.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

namespace testsupport {

struct FlashWrite {
    // CAN: the target address; BDM: the page register value << 16 | the local address.
    uint32_t place = 0;
    QByteArray bytes;
};

inline QList<FlashWrite> FlashWrites(bool can)
{
    QList<FlashWrite> writes;
    uint8_t ppage = 0;
    std::vector<uint8_t> frame(1024);
    for (int i = 0; i < StandSim_TraceCount(); ++i) {
        const int length = StandSim_TraceFrame(i, frame.data(), static_cast<int>(frame.size()), nullptr);
        if (length < 5 || frame[0] != (can ? 1 : 2))
            continue;
        const uint8_t* payload = frame.data() + 4;
        const int size = length - 4;
        if (can && payload[0] == 0x0D && size == 5 + 128) {
            const uint32_t target = static_cast<uint32_t>(payload[1]) << 24 | static_cast<uint32_t>(payload[2]) << 16
                                    | static_cast<uint32_t>(payload[3]) << 8 | payload[4];
            writes.append({target, QByteArray(reinterpret_cast<const char*>(payload + 5), 128)});
        } else if (!can && payload[0] == 0x08 && size >= 3) {
            ppage = payload[1];
        } else if (!can && payload[0] == 0x06 && size == 4 + 128) {
            const uint16_t local = static_cast<uint16_t>(payload[1] << 8 | payload[2]);
            if (local < 0xC000)
                writes.append({static_cast<uint32_t>(ppage) << 16 | local,
                               QByteArray(reinterpret_cast<const char*>(payload + 4), 128)});
        }
    }
    return writes;
}

// Where a loader puts an S-record page, named as above; 0xFFFFFFFF where its table places none.
inline uint32_t FlashPlace(bool can, uint32_t page)
{
    if (can) {
        uint32_t target = 0;
        return CanThread::MapSRecordPage(page, &target) ? target : 0xFFFFFFFF;
    }
    uint8_t ppage = 0;
    uint8_t block = 0;
    uint16_t local = 0;
    return BdmThread::MapSRecordPage(page, &ppage, &block, &local) ? static_cast<uint32_t>(ppage) << 16 | local : 0xFFFFFFFF;
}

} // namespace testsupport
