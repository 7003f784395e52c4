#pragma once
// The model of a BVORKA unit.

#include "operations/blocktesmar.h"

class BlockVORKA : public BlockTESMAR
{
public:
    BlockVORKA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
