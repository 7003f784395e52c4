/*
 * Names a BGLIMD unit and turns a mode, a kind and a number n into an object code, index * 256 +
 * sub-index.
 */
#include "operations/blocks/bglimd.h"

BlockBGLIMD::BlockBGLIMD(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBGLIMD::GetTypeName() const
{
    return QStringLiteral("BGLIMD");
}

uint BlockBGLIMD::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGLIMD"));
}

int BlockBGLIMD::GetObjectCode(int kind, int n) const
{
    return ObjectCode(mode, kind, n);
}

int BlockBGLIMD::ObjectCode(int mode, int kind, int n)
{
    auto code = [](int index, int sub) { return index * 256 + sub; };
    // Four slots per mode hold kinds 0 to 3; a larger kind would run into the next mode's cases.
    switch (mode * 4 + kind) {
    case Wire * 4 + 0: return code(0x2650, n);
    case Wire * 4 + 1: return code(0x2640, n);
    case Ps0 * 4 + 0: return code(0x2630, n + 2);
    // Kinds 1 and 2 interleave under one index: n = 3 takes sub-index 5 here and 6 below.
    case Ps0 * 4 + 1: return code(0x2660, 2 * n - 1);
    case Ps0 * 4 + 2: return code(0x2660, 2 * n);
    case Ps0 * 4 + 3: return code(0x2670, 0);
    case As * 4 + 0: return code(0x2630, n);
    case Keys * 4 + 0: return code(0x2680, 0);
    case Keys * 4 + 1: return code(0x2690, 0);
    default: return 0;
    }
}
