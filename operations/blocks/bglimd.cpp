#include "operations/blocks/bglimd.h"

BlockBGLIMD::BlockBGLIMD(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBGLIMD::GetTypeName() const
{
    return QStringLiteral("BGLIMD");
}

uint BlockBGLIMD::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGLIMD"));
}
