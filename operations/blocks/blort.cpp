/*
 * Names a BLORT unit and places n in the low byte under index 0x6401.
 */
#include "operations/blocks/blort.h"

BlockBLORT::BlockBLORT(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBLORT::GetTypeName() const
{
    return QStringLiteral("BLORT");
}

uint BlockBLORT::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BLORT"));
}

int BlockBLORT::GetObjectCode(int n)
{
    // n = 3 gives 0x640103; n above 255 would carry into the index.
    return 0x6401 * 256 + n;
}
