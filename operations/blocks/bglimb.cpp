#include "operations/blocks/bglimb.h"

BlockBGLIMB::BlockBGLIMB(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBGLIMB::GetTypeName() const
{
    return QStringLiteral("BGLIMB");
}

uint BlockBGLIMB::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGLIMB"));
}
