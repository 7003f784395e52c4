/*
 * Gives BlockTESMAR the BFOSK type name and the model number that NumberAfter finds for it.
 */
#include "operations/blocks/bfosk.h"

BlockBFOSK::BlockBFOSK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBFOSK::GetTypeName() const
{
    return QStringLiteral("BFOSK");
}

uint BlockBFOSK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BFOSK"));
}
