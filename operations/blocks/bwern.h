#pragma once
// The model of a BWERN unit: the two RS-485 sequences the stand answers it with, its line rate and
// the codes of its objects.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBWERN : public BlockTESMAR
{
public:
    BlockBWERN(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    static constexpr int kRequestSize = 5;

    int GetBaudRate() const { return 115200; }
    int GetRequest1Size() const { return kRequestSize; }
    int GetRequest2Size() const { return kRequestSize; }
    const uint8_t* GetRequest1() const { return request1; }
    const uint8_t* GetRequest2() const { return request2; }
    // The object code (index * 256 + sub-index) of an object kind: 0 the check word 0x4000/0,
    // 1 the clock 0x2700/n (0x2800/n on BWERN7M), any other the clock to set 0x2701/n.
    int GetCanId(int kind, int n) const;
    enum CanKind { WexelStatus = 0, ClockRead = 1, ClockWrite = 2 };

    // The request the unit sends on its RS-485 line and the answer the stand gives it.
    uint8_t request1[kRequestSize];
    uint8_t request2[kRequestSize];

    // The stand time (StandClock::NowMs) just before the values routine asked for the clock's first
    // register and just after the last one answered: the unit took the time it answered with somewhere
    // in between. whole is false when the last values read ended before the last register.
    struct ClockReadSpan {
        uint64_t fromMs = 0;
        uint64_t toMs = 0;
        bool whole = false;
    };
    ClockReadSpan lastClockRead;
};
