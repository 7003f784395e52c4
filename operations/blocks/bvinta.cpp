/*
 * Names a BVINTA keyboard and reports model number 0 whatever the unit's name.
 */
#include "operations/blocks/bvinta.h"

BlockBVINTA::BlockBVINTA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBVINTA::GetTypeName() const
{
    return QStringLiteral("BVINTA");
}

uint BlockBVINTA::GetModelNumber() const
{
    return 0;
}
