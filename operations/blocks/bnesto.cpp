#include "operations/blocks/bnesto.h"

BlockBNESTO::BlockBNESTO(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBNESTO::GetTypeName() const
{
    return QStringLiteral("BNESTO");
}

uint BlockBNESTO::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BNESTO"));
}
