/*
 * Names the BGLIMB type and turns a mode, kind and channel into an object code, GetObjectCode
 * supplying the block's current mode.
 */
#include "operations/blocks/bglimb.h"

BlockBGLIMB::BlockBGLIMB(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBGLIMB::GetTypeName() const
{
    return QStringLiteral("BGLIMB");
}

uint BlockBGLIMB::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BGLIMB"));
}

int BlockBGLIMB::GetObjectCode(int kind, int n) const
{
    return ObjectCode(mode, kind, n);
}

int BlockBGLIMB::ObjectCode(int mode, int kind, int n)
{
    auto code = [](int index, int sub) { return index * 256 + sub; };
    // Mode and kind form one case number, so kind must stay within 0 to 3: a 4 would select kind 0
    // of the next mode.
    switch (mode * 4 + kind) {
    case Wire * 4 + 0: return code(0x2650, n);
    case Wire * 4 + 1: return code(0x2640, n);
    case Ps0 * 4 + 0: return code(0x2630, n + 2);
    // Kinds 1 and 2 of a channel alternate in one object: channel 3 has sub-indexes 5 and 6.
    case Ps0 * 4 + 1: return code(0x2631, 2 * n - 1);
    case Ps0 * 4 + 2: return code(0x2631, 2 * n);
    case Ps0 * 4 + 3: return code(0x2660, 0);
    case As * 4 + 0: return code(0x2630, n);
    case Ps1 * 4 + 0: return code(0x2840, n);
    case Ps1 * 4 + 1: return code(0x2820, 2 * n - 1);
    case Ps1 * 4 + 2: return code(0x2820, 2 * n);
    case Ps1 * 4 + 3: return code(0x2830, 0);
    case Keys * 4 + 0: return code(0x2800, 0);
    case Keys * 4 + 1: return code(0x2810, 0);
    default: return 0;
    }
}
