#include "operations/blocks/selta.h"

BlockSELTA::BlockSELTA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockSELTA::GetTypeName() const
{
    return QStringLiteral("BSELTA");
}

uint BlockSELTA::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BSELTA"));
}
