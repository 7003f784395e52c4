/*
 * Names a BSOMAR unit and maps inputs 1 to 3 to stand line masks.
 */
#include "operations/blocks/bsomar.h"

BlockBSOMAR::BlockBSOMAR(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBSOMAR::GetTypeName() const
{
    return QStringLiteral("BSOMAR");
}

uint BlockBSOMAR::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BSOMAR"));
}

int BlockBSOMAR::LineCodeOf(quint32 line)
{
    switch (line) {
    case 1:
        return 0x1;
    case 2:
        return 0x200;
    case 3:
        return 0x30000;
    // kNoConnection, 255, ends here too, so an unselected unit has an empty mask.
    default:
        return 0;
    }
}
