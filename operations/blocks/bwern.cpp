#include "operations/blocks/bwern.h"

BlockBWERN::BlockBWERN(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBWERN::GetTypeName() const
{
    return QStringLiteral("BWERN");
}

uint BlockBWERN::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BWERN"));
}
