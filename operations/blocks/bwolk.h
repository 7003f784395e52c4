#pragma once
// The model of a BWOLK unit.

#include "operations/blocktesmar.h"

class BlockBWOLK : public BlockTESMAR
{
public:
    BlockBWOLK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
