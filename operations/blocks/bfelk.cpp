#include "operations/blocks/bfelk.h"

BlockBFELK::BlockBFELK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBFELK::GetTypeName() const
{
    return QStringLiteral("BFELK");
}

uint BlockBFELK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BFELK"));
}

int BlockBFELK::ObjectIndex(int kind, int n)
{
    // The sub-index is one byte: a number that does not fit names no object.
    const int sub = n & 0xFF;
    switch (kind) {
    case InputThreshold1: return 0x2101 * 256 + sub;
    case InputThreshold2: return 0x2102 * 256 + sub;
    case InputVoltage: return 0x2200 * 256 + sub;
    case Config: return 0x2301 * 256 + 2;
    // The unit counts its input groups from sub-index 1.
    case InputBits: return 0x6000 * 256 + ((n + 1) & 0xFF);
    case Outputs8: return 0x6200 * 256 + 1;
    case Outputs16: return 0x6200 * 256 + 3;
    case AnalogOutputs: return 0x6411 * 256;
    case AnalogInputs: return 0x6401 * 256;
    default: return 0;
    }
}
