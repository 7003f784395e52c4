/*
 * Names a BJURT unit and passes object lookups on to LogicInputObject, so a change there alters
 * this unit's codes too.
 */
#include "operations/blocks/bjurt.h"

BlockBJURT::BlockBJURT(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBJURT::GetTypeName() const
{
    return QStringLiteral("BJURT");
}

uint BlockBJURT::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BJURT"));
}

int BlockBJURT::ObjectIndex(int kind, int n)
{
    return LogicInputObject(kind, n);
}
