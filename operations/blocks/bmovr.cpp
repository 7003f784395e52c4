/*
 * Names a BMOVR unit and takes its model number from NumberAfter, given the same type code.
 */
#include "operations/blocks/bmovr.h"

BlockBMOVR::BlockBMOVR(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBMOVR::GetTypeName() const
{
    return QStringLiteral("BMOVR");
}

uint BlockBMOVR::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BMOVR"));
}
