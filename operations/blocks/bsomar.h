#pragma once
// The model of a BSOMAR unit.

#include "operations/blocktesmar.h"

class BlockBSOMAR : public BlockTESMAR
{
public:
    BlockBSOMAR(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
