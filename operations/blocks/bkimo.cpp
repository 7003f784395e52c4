#include "operations/blocks/bkimo.h"

BlockBKIMO::BlockBKIMO(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBKIMO::GetTypeName() const
{
    return QStringLiteral("BKIMO");
}

uint BlockBKIMO::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BKIMO"));
}
