#include "operations/blocks/bzeft.h"

BlockBZEFT::BlockBZEFT(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBZEFT::GetTypeName() const
{
    return QStringLiteral("BZEFT");
}

uint BlockBZEFT::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BZEFT"));
}
