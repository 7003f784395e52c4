#include "operations/blocks/bgarn.h"

BlockBGARN::BlockBGARN(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBGARN::GetTypeName() const
{
    return QStringLiteral("BGARN");
}

uint BlockBGARN::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGARN"));
}
