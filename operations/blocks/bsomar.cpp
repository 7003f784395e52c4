#include "operations/blocks/bsomar.h"

BlockBSOMAR::BlockBSOMAR(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBSOMAR::GetTypeName() const
{
    return QStringLiteral("BSOMAR");
}

uint BlockBSOMAR::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BSOMAR"));
}
