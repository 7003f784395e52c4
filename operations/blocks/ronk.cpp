#include "operations/blocks/ronk.h"

BlockRONK::BlockRONK(uint sensorType)
    : BlockTESMAR(QStringLiteral("BRONK"), 0, 0)
    , sensorType(sensorType)
{
}

QString BlockRONK::GetTypeName() const
{
    return QStringLiteral("BRONK");
}

uint BlockRONK::GetModelNumber() const
{
    return sensorType;
}
