#include "operations/blocks/bfelk.h"

BlockBFELK::BlockBFELK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBFELK::GetTypeName() const
{
    return QStringLiteral("BFELK");
}

uint BlockBFELK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BFELK"));
}
