#pragma once
// The model of a BGLIMB unit.

#include "operations/blocktesmar.h"

class BlockBGLIMB : public BlockTESMAR
{
public:
    BlockBGLIMB(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
