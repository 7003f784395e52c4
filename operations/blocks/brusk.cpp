#include "operations/blocks/brusk.h"

BlockBRUSK::BlockBRUSK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBRUSK::GetTypeName() const
{
    return QStringLiteral("BRUSK");
}

uint BlockBRUSK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BRUSK"));
}
