#pragma once
// The model of a BFOSK unit.

#include "operations/blocktesmar.h"

class BlockBFOSK : public BlockTESMAR
{
public:
    BlockBFOSK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
