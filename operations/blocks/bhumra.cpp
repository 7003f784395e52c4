#include "operations/blocks/bhumra.h"

BlockBHUMRA::BlockBHUMRA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBHUMRA::GetTypeName() const
{
    return QStringLiteral("BHUMRA");
}

uint BlockBHUMRA::GetModelNumber() const
{
    return ExtractNumber(name);
}
