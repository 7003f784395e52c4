/*
 * Names a BPERVA unit and passes object lookups on to LogicInputObjectPERVA, not the
 * LogicInputObject that BJURT and BJURTEN use.
 */
#include "operations/blocks/bperva.h"

BlockBPERVA::BlockBPERVA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBPERVA::GetTypeName() const
{
    return QStringLiteral("BPERVA");
}

uint BlockBPERVA::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BPERVA"));
}

int BlockBPERVA::ObjectIndex(int kind, int n)
{
    return LogicInputObjectPERVA(kind, n);
}
