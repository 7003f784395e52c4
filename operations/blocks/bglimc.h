#pragma once
// The model of a BGLIMC unit.

#include "operations/blocktesmar.h"

class BlockBGLIMC : public BlockTESMAR
{
public:
    BlockBGLIMC(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The object code of input channel n (1-based): its raw reading, 16 bits low byte first.
    static int GetObjectCode(int n);
};
