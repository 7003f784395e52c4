#pragma once
// The model of a BZEFT unit.

#include "operations/blocktesmar.h"

class BlockBZEFT : public BlockTESMAR
{
public:
    BlockBZEFT(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
