/*
 * Names a BJURTEN unit and passes object lookups on to LogicInputObject unchanged, adding no range
 * check of its own on kind or n.
 */
#include "operations/blocks/bjurten.h"

BlockBJURTEN::BlockBJURTEN(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBJURTEN::GetTypeName() const
{
    return QStringLiteral("BJURTEN");
}

uint BlockBJURTEN::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BJURTEN"));
}

int BlockBJURTEN::ObjectIndex(int kind, int n)
{
    return LogicInputObject(kind, n);
}
