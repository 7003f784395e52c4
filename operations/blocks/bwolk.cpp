/*
 * Packs an object kind and a sub-index into one code for a BWOLK unit.
 */
#include "operations/blocks/bwolk.h"

BlockBWOLK::BlockBWOLK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBWOLK::GetTypeName() const
{
    return QStringLiteral("BWOLK");
}

uint BlockBWOLK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BWOLK"));
}

int BlockBWOLK::GetObjectCode(int kind, int n)
{
    switch (kind) {
    // n is added unmasked, so it must stay within 0 to 255; 5 gives 0x300205.
    case Position: return 0x3002 * 256 + n;
    case Clock: return 0x3001 * 256 + n;
    case GprsStatus: return 0x3020 * 256 + 1;
    case Speed: return 0x3004 * 256 + 2;
    default: return 0;
    }
}
