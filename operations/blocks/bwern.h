#pragma once
// The model of a BWERN unit.

#include "operations/blocktesmar.h"

class BlockBWERN : public BlockTESMAR
{
public:
    BlockBWERN(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
