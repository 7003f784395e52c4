#pragma once
// The model of a BKIMO unit: where it reports the key code it registered.

#include "operations/blocktesmar.h"

class BlockBKIMO : public BlockTESMAR
{
public:
    BlockBKIMO(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // Kind 0: 0x2600/0; kind 1: 0x2610/0; kind 2: 0x2620/1, the key code the unit registered; else 0.
    static int GetObjectCode(int kind);
};
