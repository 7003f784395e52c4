#pragma once
// The model of a BJURT unit.

#include "operations/blocks/logicinputs.h"
#include "operations/blocktesmar.h"

class BlockBJURT : public BlockTESMAR
{
public:
    BlockBJURT(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The unit object (index * 256 + sub-index) of kind for input n (see LogicInputObject); 0 for a
    // kind the unit lacks.
    static int ObjectIndex(int kind, int n);
    // The volts that an input count of 255 stands for.
    static double InputScale() { return 146.0; }
};
