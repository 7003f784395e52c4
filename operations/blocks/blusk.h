#pragma once
// The model of a BLUSK unit.

#include "operations/blocktesmar.h"

class BlockBLUSK : public BlockTESMAR
{
public:
    BlockBLUSK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
