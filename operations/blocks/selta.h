#pragma once
// The model of a BSELTA unit.

#include "operations/blocktesmar.h"

class BlockSELTA : public BlockTESMAR
{
public:
    BlockSELTA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
