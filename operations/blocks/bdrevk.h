#pragma once
// The model of a BDREVK unit.

#include "operations/blocktesmar.h"

class BlockBDREVK : public BlockTESMAR
{
public:
    BlockBDREVK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
