#pragma once
// The model of a BMERK unit.

#include "operations/blocktesmar.h"

class BlockBMERK : public BlockTESMAR
{
public:
    BlockBMERK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
