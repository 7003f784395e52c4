#pragma once
// The model of a BHESP unit: the object codes of its three outputs.

#include "operations/blocktesmar.h"

class BlockBHESP : public BlockTESMAR
{
public:
    BlockBHESP(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The outputs the parameter text writes.
    enum Output { Uvs = 0, DutyRatio = 1, Frequency = 2 };
    // The object code (index * 256 + sub-index) of an output; 0 for any other kind.
    static uint OutputObject(int kind);
};
