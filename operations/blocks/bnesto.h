#pragma once
// The model of a BNESTO unit: the input group the stand has wired (its connection), the fuel level
// sensor frames the stand answers the unit with, and the framed request to the unit's serial line.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBNESTO : public BlockTESMAR
{
public:
    BlockBNESTO(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    static constexpr int kFrameCapacity = 2049;

    // Fills the two fuel sensor frames and forgets the connection.
    void BuildFuelFrames();
    // The value of M1's stand line frame (SPI code 13) that wires the current connection.
    int ConnectionLines() const;
    // unitFrame := 0x7E, the escaped body 0xBB 0x1A a and its CRC-16/X-25 (low byte first), 0x7E.
    void BuildUnitRequest(uint8_t a);
    // Every 0x7E of the bytes becomes 0x7D 0x5E; writes at most capacity bytes and returns how many.
    static int EscapeFrame(const uint8_t* bytes, int count, uint8_t* out, int capacity);

    // The input group now wired: 1 to 10, 0 none.
    int connection = 0;
    uint8_t fuelRequest[6] = {};
    uint8_t fuelAnswer[15] = {};
    uint8_t unitFrame[kFrameCapacity] = {};
    // Its length with both flag bytes.
    uint16_t unitFrameLength = 0;
};
