/*
 * Gives BlockTESMAR the BGLIMA type name and the model number that NumberAfter finds for it.
 */
#include "operations/blocks/bglima.h"

BlockBGLIMA::BlockBGLIMA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBGLIMA::GetTypeName() const
{
    return QStringLiteral("BGLIMA");
}

uint BlockBGLIMA::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGLIMA"));
}
