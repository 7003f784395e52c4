/*
 * Turns the key codes received from a BTARP keyboard into a bit mask of its 19 keys. The
 * constructor picks the code table by model number, and DecodeKeys looks received bytes up in it.
 */
#include "operations/blocks/btarp.h"

#include <QDebug>

#include <algorithm>

namespace {

const uint kCodes41[BlockTARP::kKeys] = {0x29, 0x05, 0x5A, 0x66, 0x76, 0x11, 0x14, 0x7D, 0x74, 0x7A,
                                         0x75, 0x73, 0x72, 0x6C, 0x6B, 0x69, 0x71, 0x77, 0x70};
const uint kCodes71[BlockTARP::kKeys] = {0x29, 0x0D, 0x5A, 0x12, 0x66, 0xE0, 0x76, 0x16, 0x1E, 0x26,
                                         0x25, 0x2E, 0x36, 0x3D, 0x3E, 0x46, 0x45, 0x14, 0x11};
const uint kCodesSerial[BlockTARP::kKeys] = {0x4D, 0x2B, 0x3A, 0x63, 0x61, 0x6A, 0x60, 0x69, 0x72, 0x7A,
                                             0x6B, 0x73, 0x74, 0x6C, 0x75, 0x7D, 0x70, 0x7E, 0x71};

} // namespace

BlockTARP::BlockTARP(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
    // The bits must be filled before the table is chosen, since model 0 uses them as its codes.
    for (int i = 0; i < kKeys; ++i)
        keyBits[i] = 1u << i;
    const uint model = GetModelNumber();
    qDebug() << "Number block:" << model;
    const uint* codes = model == 41 ? kCodes41 : model == 71 ? kCodes71 : model != 0 ? kCodesSerial : keyBits;
    std::copy(codes, codes + kKeys, keyCodes);
}

QString BlockTARP::GetTypeName() const
{
    return QStringLiteral("BTARP");
}

uint BlockTARP::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BTARP"));
}

void BlockTARP::DecodeKeys(uint count, const uint8_t* bytes)
{
    // The mask starts afresh, so an empty reception leaves no keys set.
    keyMask = 0;
    for (uint n = 0; n < count; ++n) {
        const uint* code = std::find(keyCodes, keyCodes + kKeys, uint(bytes[n]));
        // Bytes outside the table are skipped. For model 0 just keys 0 to 7 can match, as later
        // codes exceed one byte.
        if (code == keyCodes + kKeys)
            continue;
        qDebug() << "Match!";
        // On model 41 the bytes 0x29 and 0x5A are entries 0 and 2, giving mask 5; a repeated byte
        // changes nothing.
        keyMask |= keyBits[code - keyCodes];
    }
}
