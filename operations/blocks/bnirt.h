#pragma once
// The model of a BNIRT unit.

#include "operations/blocktesmar.h"

class BlockBNIRT : public BlockTESMAR
{
public:
    BlockBNIRT(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
