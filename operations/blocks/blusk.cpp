/*
 * Names a BLUSK unit and takes its model number from NumberAfter, given the same type code.
 */
#include "operations/blocks/blusk.h"

BlockBLUSK::BlockBLUSK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBLUSK::GetTypeName() const
{
    return QStringLiteral("BLUSK");
}

uint BlockBLUSK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BLUSK"));
}
