#pragma once
// The model of a BJURT unit.

#include "operations/blocktesmar.h"

class BlockBJURT : public BlockTESMAR
{
public:
    BlockBJURT(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
