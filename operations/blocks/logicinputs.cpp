#include "operations/blocks/logicinputs.h"

using namespace logicinputs;

int LogicInputObject(int kind, int n)
{
    // The sub-index is one byte: a number that does not fit names no object.
    const int sub = n & 0xFF;
    switch (kind) {
    case InputThreshold1: return 0x2101 * 256 + sub;
    case InputThreshold2: return 0x2102 * 256 + sub;
    case InputVoltage: return 0x2200 * 256 + sub;
    case InputBits: return 0x6000 * 256 + sub;
    default: return 0;
    }
}

int LogicInputObjectPERVA(int kind, int n)
{
    switch (kind) {
    case InputBits: return 0x2301 * 256 + 2;
    case InputWord: return 0x6100 * 256 + ((n + 1) & 0xFF);
    case Outputs: return 0x6200 * 256;
    default: return LogicInputObject(kind, n);
    }
}
