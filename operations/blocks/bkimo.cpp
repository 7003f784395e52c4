/*
 * Names a BKIMO unit and maps three kinds to fixed object codes.
 */
#include "operations/blocks/bkimo.h"

BlockBKIMO::BlockBKIMO(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBKIMO::GetTypeName() const
{
    return QStringLiteral("BKIMO");
}

uint BlockBKIMO::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BKIMO"));
}

int BlockBKIMO::GetObjectCode(int kind)
{
    switch (kind) {
    case 0: return 0x2600 * 256;
    case 1: return 0x2610 * 256;
    // Gives 0x262001; the two kinds above add nothing because their sub-index is 0.
    case 2: return 0x2620 * 256 + 1;
    default: return 0;
    }
}
