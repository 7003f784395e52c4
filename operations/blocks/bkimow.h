#pragma once
// The model of a BKIMOW unit.

#include "operations/blocktesmar.h"

class BlockBKIMOW : public BlockTESMAR
{
public:
    BlockBKIMOW(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
