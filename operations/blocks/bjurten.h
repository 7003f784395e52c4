#pragma once
// The model of a BJURTEN unit.

#include "operations/blocktesmar.h"

class BlockBJURTEN : public BlockTESMAR
{
public:
    BlockBJURTEN(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
