#pragma once
// The model of a BWOLK unit.

#include "operations/blocktesmar.h"

class BlockBWOLK : public BlockTESMAR
{
public:
    BlockBWOLK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // What the unit reports in its object dictionary, by kind: 0 the position bytes 0x3002/n, 1 the
    // clock and date 0x3001/n, 2 the GPRS status 0x3020/1, 3 the speed 0x3004/2; 0 for another kind.
    enum ObjectKind { Position = 0, Clock = 1, GprsStatus = 2, Speed = 3 };
    static int GetObjectCode(int kind, int n);
};
