/*
 * Names a BHESP unit and maps its output kinds to fixed object codes.
 */
#include "operations/blocks/bhesp.h"

BlockBHESP::BlockBHESP(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBHESP::GetTypeName() const
{
    return QStringLiteral("BHESP");
}

uint BlockBHESP::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BHESP"));
}

uint BlockBHESP::OutputObject(int kind)
{
    switch (kind) {
    // The sub-index sits in the low byte: this gives 0x620001, and a right shift by 8 restores the
    // index.
    case Uvs: return 0x6200 * 256 + 1;
    case DutyRatio: return 0x6411 * 256 + 1;
    case Frequency: return 0x2401 * 256 + 1;
    default: return 0;
    }
}
