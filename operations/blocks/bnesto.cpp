/*
 * Prepares the frames exchanged with a BNESTO unit and maps the wired input group to a line value.
 * The constructor fills the fuel frames; BuildUnitRequest later rebuilds unitFrame and its length
 * on each call.
 */
#include "operations/blocks/bnesto.h"

#include "operations/blocks/fuelframes.h"
#include "stand/checksum.h"

BlockBNESTO::BlockBNESTO(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
    BuildFuelFrames();
}

QString BlockBNESTO::GetTypeName() const
{
    return QStringLiteral("BNESTO");
}

uint BlockBNESTO::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BNESTO"));
}

void BlockBNESTO::BuildFuelFrames()
{
    static const uint8_t kAnswer[13] = {0x01, 0x12, 0x64, 0x00, 0x39, 0x03, 0xB4, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00};
    fuelframes::BuildRequest(fuelRequest);
    fuelframes::BuildAnswer(kAnswer, fuelAnswer);
    connection = 0;
}

int BlockBNESTO::ConnectionLines() const
{
    switch (connection) {
    case 2: return 0x04;
    case 3: return 0x0E00;
    case 4: return 0x200000;
    case 5:
    // Groups 5 and 6 share one line value, so the value alone does not tell them apart.
    case 6: return 0x2E00;
    case 8: return 0x2D;
    case 9: return 0x2F;
    // Groups 1, 7 and 10 give 0, the same as no connection.
    default: return 0;
    }
}

int BlockBNESTO::EscapeFrame(const uint8_t* bytes, int count, uint8_t* out, int capacity)
{
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const bool flag = bytes[i] == 0x7E;
        // Room is checked for the whole pair first, so an escape is never cut in half.
        if (length + (flag ? 2 : 1) > capacity)
            break;
        if (flag) {
            out[length++] = 0x7D;
            out[length++] = 0x5E;
        } else {
            out[length++] = bytes[i];
        }
    }
    return length;
}

void BlockBNESTO::BuildUnitRequest(uint8_t a)
{
    uint8_t body[5] = {0xBB, 0x1A, a, 0, 0};
    // The CRC covers the three bytes before escaping; its own two bytes are escaped with them
    // afterwards.
    const uint16_t crc = Crc16X25(body, 3);
    body[3] = static_cast<uint8_t>(crc & 0xFF);
    body[4] = static_cast<uint8_t>(crc >> 8);
    unitFrame[0] = 0x7E;
    // Two bytes are held back for the opening and closing flags.
    const int escaped = EscapeFrame(body, 5, unitFrame + 1, kFrameCapacity - 2);
    unitFrame[escaped + 1] = 0x7E;
    unitFrameLength = static_cast<uint16_t>(escaped + 2);
}
