/*
 * Translates the test mode into a stand line mask and prepares the four fuel sensor frames. The
 * constructor builds the frames, while the mask is worked out from mode at each call.
 */
#include "operations/blocks/tiven.h"

#include "stand/checksum.h"

namespace {

QByteArray WithCrc(std::initializer_list<uint8_t> bytes)
{
    QByteArray frame;
    for (uint8_t byte : bytes)
        frame.append(static_cast<char>(byte));
    // Computed before anything is appended, since frame.size() must count the body alone.
    const uint16_t crc = Crc16(0, reinterpret_cast<const uint8_t*>(frame.constData()),
                               static_cast<uint32_t>(frame.size()), 0x1021);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

} // namespace

BlockTIVEN::BlockTIVEN(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
    BuildSensorFrames();
}

QString BlockTIVEN::GetTypeName() const
{
    return QStringLiteral("BTIVEN");
}

uint BlockTIVEN::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BTIVEN"));
}

int BlockTIVEN::ModeLineCode() const
{
    switch (mode) {
    case 0:
        return 0x1;
    case 1:
        return 0x200;
    case 2:
    case 3:
        // Modes 2 and 3 share one mask, so the lines alone cannot tell them apart.
        return 0x30000;
    case 4:
        return 0x300;
    case 8:
        return 0x2700;
    case 9:
        return 0x28;
    case 10:
        return 0x2600;
    case 11:
        return 0x4;
    case 12:
        return 0x500;
    // Reached by kNoMode and also by modes 5, 6 and 7.
    default:
        return 0;
    }
}

void BlockTIVEN::BuildSensorFrames()
{
    fuelRequest2400 = WithCrc({0x01, 0x01, 0x00, 0x00});
    fuelAnswer2400 = WithCrc({0x01, 0x18, 0x25, 0x01, 0x70, 0x03, 0x07, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00});
    // Two body bytes make a frame of 4, against 6 for the 2400 request.
    fuelRequest9600 = WithCrc({0x01, 0x01});
    fuelAnswer9600 = WithCrc({0x01, 0x01, 0x18, 0x25, 0x01, 0x70, 0x03, 0x07});
}
