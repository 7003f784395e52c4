#pragma once
// The model of a BGLIMC unit.

#include "operations/blocktesmar.h"

class BlockBGLIMC : public BlockTESMAR
{
public:
    BlockBGLIMC(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
