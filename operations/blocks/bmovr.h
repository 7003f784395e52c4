#pragma once
// The model of a BMOVR unit.

#include "operations/blocktesmar.h"

class BlockBMOVR : public BlockTESMAR
{
public:
    BlockBMOVR(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
