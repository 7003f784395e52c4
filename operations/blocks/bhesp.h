#pragma once
// The model of a BHESP unit.

#include "operations/blocktesmar.h"

class BlockBHESP : public BlockTESMAR
{
public:
    BlockBHESP(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
