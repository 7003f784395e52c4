#pragma once
// The model of a BPALOR unit.

#include "operations/blocktesmar.h"

class BlockBPALOR : public BlockTESMAR
{
public:
    BlockBPALOR(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
