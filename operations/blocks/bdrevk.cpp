/*
 * Gives BlockTESMAR the BDREVK type name and the model number that NumberAfter finds for it.
 */
#include "operations/blocks/bdrevk.h"

BlockBDREVK::BlockBDREVK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBDREVK::GetTypeName() const
{
    return QStringLiteral("BDREVK");
}

uint BlockBDREVK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BDREVK"));
}
