/*
 * Names the BGLIMC type and computes its object codes, all in object 0x6401.
 */
#include "operations/blocks/bglimc.h"

BlockBGLIMC::BlockBGLIMC(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBGLIMC::GetTypeName() const
{
    return QStringLiteral("BGLIMC");
}

uint BlockBGLIMC::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGLIMC"));
}

int BlockBGLIMC::GetObjectCode(int n)
{
    // n is the sub-index: 3 gives 0x640103.
    return 0x6401 * 256 + n;
}
