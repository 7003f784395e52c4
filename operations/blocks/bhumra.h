#pragma once
// The model of a BHUMRA unit.

#include "operations/blocktesmar.h"

class BlockBHUMRA : public BlockTESMAR
{
public:
    BlockBHUMRA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
