#pragma once
// The model of a BNIRT unit.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBNIRT : public BlockTESMAR
{
public:
    BlockBNIRT(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // A message object of the unit's status message (the routines set up their own).
    const uint8_t mailbox[7] = {0x01, 0x02, 0x50, 0x00, 0x06, 0x00, 0x03};
};
