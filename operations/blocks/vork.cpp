/*
 * Reads a BVORK unit's model number from its name: BVORK3 gives 3.
 */
#include "operations/blocks/vork.h"

BlockVORK::BlockVORK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockVORK::GetTypeName() const
{
    return QStringLiteral("BVORK");
}

uint BlockVORK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BVORK"));
}
