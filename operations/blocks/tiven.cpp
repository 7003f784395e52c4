#include "operations/blocks/tiven.h"

BlockTIVEN::BlockTIVEN(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockTIVEN::GetTypeName() const
{
    return QStringLiteral("BTIVEN");
}

uint BlockTIVEN::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BTIVEN"));
}
