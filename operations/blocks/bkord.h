#pragma once
// The model of a BKORD unit.

#include "operations/blocktesmar.h"

class BlockBKORD : public BlockTESMAR
{
public:
    BlockBKORD(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
