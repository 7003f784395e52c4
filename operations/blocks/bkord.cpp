#include "operations/blocks/bkord.h"

BlockBKORD::BlockBKORD(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBKORD::GetTypeName() const
{
    return QStringLiteral("BKORD");
}

uint BlockBKORD::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BKORD"));
}
