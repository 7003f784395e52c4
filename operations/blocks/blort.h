#pragma once
// The model of a BLORT unit.

#include "operations/blocktesmar.h"

class BlockBLORT : public BlockTESMAR
{
public:
    BlockBLORT(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
