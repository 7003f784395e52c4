#pragma once
// The model of a BTIVEN unit.

#include "operations/blocktesmar.h"

class BlockTIVEN : public BlockTESMAR
{
public:
    BlockTIVEN(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
