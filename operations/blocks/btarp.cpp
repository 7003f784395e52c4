#include "operations/blocks/btarp.h"

BlockTARP::BlockTARP(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockTARP::GetTypeName() const
{
    return QStringLiteral("BTARP");
}

uint BlockTARP::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BTARP"));
}
