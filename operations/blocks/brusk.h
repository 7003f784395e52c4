#pragma once
// The model of a BRUSK unit: the stand's CAN2 mailboxes and test messages for it, the serial test
// exchange, the node id its values are read from, and the pass bits of its interface tests.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBRUSK : public BlockTESMAR
{
public:
    BlockBRUSK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // 1: the serial number 0x1018/4; 2, 3: 0x5200/1, /2; 4, 5: the line statuses 0x5201/1, /2; else 0.
    static int GetObjectCode(int type);

    // Pass bits of testFlags.
    enum TestBit : uint8_t { Can2Passed = 1 << 1, Rs485_1Passed = 1 << 4, Rs485_2Passed = 1 << 5, Rs232_2Passed = 1 << 6 };

    static constexpr int kBufferSize = 255;

    uint8_t mailboxA[7];
    uint8_t mailboxB[7];
    // The node whose objects the values are read from: the unit's own node id until a parameter text
    // names another.
    uint8_t sdoNodeId;
    uint8_t serialRequest[kBufferSize];
    uint8_t serialReply[kBufferSize];
    uint8_t canRequest[kBufferSize];
    uint8_t canReply[kBufferSize];
    uint8_t lineStatus1 = 0;
    uint8_t lineStatus2 = 0;
    uint8_t testFlags = 0;
};
