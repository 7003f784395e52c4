#pragma once
// The model of a BGARN unit.

#include "operations/blocktesmar.h"

class BlockBGARN : public BlockTESMAR
{
public:
    BlockBGARN(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
