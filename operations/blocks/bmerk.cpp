#include "operations/blocks/bmerk.h"

BlockBMERK::BlockBMERK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
    , sdoNode(static_cast<uint8_t>(nodeId))
{
}

QString BlockBMERK::GetTypeName() const
{
    // BZELMA units are served by the BMERK model but keep their own type code.
    return name.startsWith(QStringLiteral("BZELMA")) ? QStringLiteral("BZELMA") : QStringLiteral("BMERK");
}

uint BlockBMERK::GetModelNumber() const
{
    return NumberAfter(GetTypeName());
}
