#pragma once
// The model of a BTARP unit.

#include "operations/blocktesmar.h"

class BlockTARP : public BlockTESMAR
{
public:
    BlockTARP(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
