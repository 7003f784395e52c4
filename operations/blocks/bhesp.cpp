#include "operations/blocks/bhesp.h"

BlockBHESP::BlockBHESP(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBHESP::GetTypeName() const
{
    return QStringLiteral("BHESP");
}

uint BlockBHESP::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BHESP"));
}
