/*
 * Reads a BVORKA unit's model number from behind the longer type code: BVORKA2 gives 2.
 */
#include "operations/blocks/vorka.h"

BlockVORKA::BlockVORKA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockVORKA::GetTypeName() const
{
    return QStringLiteral("BVORKA");
}

uint BlockVORKA::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BVORKA"));
}
