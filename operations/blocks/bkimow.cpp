#include "operations/blocks/bkimow.h"

BlockBKIMOW::BlockBKIMOW(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBKIMOW::GetTypeName() const
{
    return QStringLiteral("BKIMOW");
}

uint BlockBKIMOW::GetModelNumber() const
{
    return 0;
}
