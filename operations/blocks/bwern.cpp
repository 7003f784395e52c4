/*
 * Supplies the two RS-485 sequences and the object codes of a BWERN unit. The constructor fills
 * both sequences, three fixed bytes and a check each, and the header's getters return pointers
 * into the object, valid only while it lives.
 */
#include "operations/blocks/bwern.h"

#include "stand/checksum.h"

namespace {

// Three bytes followed by their CRC-16/XMODEM, high byte first.
void FillSequence(uint8_t* sequence, uint8_t first, uint8_t second, uint8_t third)
{
    sequence[0] = first;
    sequence[1] = second;
    sequence[2] = third;
    const uint16_t crc = Crc16(0, sequence, 3, 0x1021);
    sequence[3] = static_cast<uint8_t>(crc >> 8);
    sequence[4] = static_cast<uint8_t>(crc & 0xFF);
}

} // namespace

BlockBWERN::BlockBWERN(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
    FillSequence(request1, 0x54, 0x0A, 0x0B);
    FillSequence(request2, 0x40, 0x41, 0x42);
}

QString BlockBWERN::GetTypeName() const
{
    return QStringLiteral("BWERN");
}

uint BlockBWERN::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BWERN"));
}

int BlockBWERN::GetCanId(int kind, int n) const
{
    // Keeps n from spilling into the index part of the code: 256 gives sub-index 0, not the next
    // index.
    const int sub = n & 0xFF;
    if (kind == 0)
        return 0x4000 * 256;
    if (kind == 1)
        return (name == QLatin1String("BWERN7M") ? 0x2800 : 0x2700) * 256 + sub;
    return 0x2701 * 256 + sub;
}
