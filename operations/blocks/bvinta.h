#pragma once
// The model of a BVINTA unit.

#include "operations/blocktesmar.h"

class BlockBVINTA : public BlockTESMAR
{
public:
    BlockBVINTA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
