#include "operations/blocks/bwolk.h"

BlockBWOLK::BlockBWOLK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBWOLK::GetTypeName() const
{
    return QStringLiteral("BWOLK");
}

uint BlockBWOLK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BWOLK"));
}
