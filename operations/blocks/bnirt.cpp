/*
 * Names a BNIRT unit and reports model number 0 whatever the unit's name.
 */
#include "operations/blocks/bnirt.h"

BlockBNIRT::BlockBNIRT(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBNIRT::GetTypeName() const
{
    return QStringLiteral("BNIRT");
}

uint BlockBNIRT::GetModelNumber() const
{
    return 0;
}
