#pragma once
// The model of a BZEFT unit: the interface mode the stand works in, the fuel sensor answer it gives
// the unit, and the framed commands it sends on the unit's serial line.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBZEFT : public BlockTESMAR
{
public:
    BlockBZEFT(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    static constexpr int kFuelAnswerSize = 15;
    static constexpr int kCommandCapacity = 251;

    // Fills the fuel sensor answer; the unit then reports on its TPDO (node id + 0x180).
    const uint8_t* BuildFuelAnswer();
    // The serial command of a code (0x29 only with the argument 0x10, 0x20 or 0x30), closed by its
    // CRC-16/CCITT-FALSE low byte first; null for any other code, which changes nothing.
    const uint8_t* BuildCommand(uint8_t code, uint8_t arg);
    // The length of the last command, check included.
    int GetCommandLength() const { return commandLength; }
    // The object of channel value k of the current mode (five values in the serial modes, four in
    // the fuel sensor mode); 0 past them.
    int ChannelObject(int k) const;

    // The mode of the last parameter text: 0 fuel sensor, 1 FENRIK, 2 OLVANE (any number is kept).
    int mode = 0;
    uint8_t fuelAnswerLength = 0;
    uint8_t fuelAnswer[kFuelAnswerSize] = {};
    uint8_t commandLength = 0;
    uint8_t command[kCommandCapacity] = {};
    uint16_t expectedCanId = 0;
};
