/*
 * Names a BHUMRA unit and builds the object codes of its inputs and outputs from a kind and a
 * number.
 */
#include "operations/blocks/bhumra.h"

BlockBHUMRA::BlockBHUMRA(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBHUMRA::GetTypeName() const
{
    return QStringLiteral("BHUMRA");
}

uint BlockBHUMRA::GetModelNumber() const
{
    return ExtractNumber(name);
}

int BlockBHUMRA::ObjectIndex(int kind, int n)
{
    // The sub-index is one byte: a number that does not fit names no object.
    const int sub = n & 0xFF;
    switch (kind) {
    case InputThreshold1: return 0x2101 * 256 + sub;
    case InputThreshold2: return 0x2102 * 256 + sub;
    case InputVoltage: return 0x2200 * 256 + sub;
    // n plays no part here or in the two output kinds, whose sub-indexes are fixed.
    case Config: return 0x2301 * 256 + 2;
    case InputBits: return 0x6000 * 256 + sub;
    case Outputs8: return 0x6200 * 256 + 1;
    case Outputs16: return 0x6300 * 256 + 1;
    // AnalogOutputs and AnalogInputs have no case, so they also give 0.
    default: return 0;
    }
}
