#pragma once
// The model of a BGLIMA unit.

#include "operations/blocktesmar.h"

class BlockBGLIMA : public BlockTESMAR
{
public:
    BlockBGLIMA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
