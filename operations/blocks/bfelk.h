#pragma once
// The model of a BFELK unit.

#include "operations/blocktesmar.h"

class BlockBFELK : public BlockTESMAR
{
public:
    BlockBFELK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
