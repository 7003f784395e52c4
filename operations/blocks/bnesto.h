#pragma once
// The model of a BNESTO unit.

#include "operations/blocktesmar.h"

class BlockBNESTO : public BlockTESMAR
{
public:
    BlockBNESTO(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
