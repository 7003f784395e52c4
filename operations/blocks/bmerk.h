#pragma once
// The model of a BMERK unit (and of its model BZELMA): the CAN node whose serial number the stand
// reads.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBMERK : public BlockTESMAR
{
public:
    BlockBMERK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The node the values routine reads through the gateway's SDO client; the unit's own at first.
    uint8_t sdoNode;
};
