/*
 * Names a BPALOR unit and forms object codes under index 0x6401: n = 2 gives 0x640102.
 */
#include "operations/blocks/bpalor.h"

BlockBPALOR::BlockBPALOR(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBPALOR::GetTypeName() const
{
    return QStringLiteral("BPALOR");
}

uint BlockBPALOR::GetModelNumber() const
{
    return ExtractNumber(name);
}

int BlockBPALOR::GetObjectCode(int n)
{
    return 0x6401 * 256 + n;
}
