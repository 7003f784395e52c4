#pragma once
// The model of a BVORK unit.

#include "operations/blocktesmar.h"

class BlockVORK : public BlockTESMAR
{
public:
    BlockVORK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
