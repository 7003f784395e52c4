#pragma once
// The model of a BPERVA unit.

#include "operations/blocktesmar.h"

class BlockBPERVA : public BlockTESMAR
{
public:
    BlockBPERVA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
