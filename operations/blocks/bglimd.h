#pragma once
// The model of a BGLIMD unit.

#include "operations/blocktesmar.h"

class BlockBGLIMD : public BlockTESMAR
{
public:
    BlockBGLIMD(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
