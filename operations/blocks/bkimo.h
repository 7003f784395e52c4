#pragma once
// The model of a BKIMO unit.

#include "operations/blocktesmar.h"

class BlockBKIMO : public BlockTESMAR
{
public:
    BlockBKIMO(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
};
