#pragma once
// The model of a BRUSK unit.

#include "operations/blocktesmar.h"

class BlockBRUSK : public BlockTESMAR
{
public:
    BlockBRUSK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
