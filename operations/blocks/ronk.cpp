#include "operations/blocks/ronk.h"

#include "stand/checksum.h"

namespace {

// CRC-8/MAXIM: initial value 0, reflected polynomial 0x8C, no final XOR.
uint8_t Crc8Maxim(const uint8_t* data, int length)
{
    uint8_t crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : static_cast<uint8_t>(crc >> 1);
    }
    return crc;
}

// The CRC-16/XMODEM of the first bytes of the request, stored after them low byte first.
void AppendXmodemLowFirst(uint8_t* request, int covered)
{
    const uint16_t crc = Crc16(0, request, static_cast<uint32_t>(covered), 0x1021);
    request[covered] = static_cast<uint8_t>(crc & 0xFF);
    request[covered + 1] = static_cast<uint8_t>(crc >> 8);
}

} // namespace

BlockRONK::BlockRONK(uint sensorType)
    : BlockTESMAR(QStringLiteral("BRONK"), 0, 0)
    , sensorType(sensorType)
{
    switch (sensorType) {
    case 1:
        baudRate = 9600;
        request[0] = 0x01;
        request[1] = 0x01;
        AppendXmodemLowFirst(request, 2);
        requestSize = 4;
        answerSize = 12;
        break;
    case 2:
        baudRate = 2400;
        request[0] = 0x01;
        request[1] = 0x01;
        AppendXmodemLowFirst(request, 4);
        requestSize = 6;
        answerSize = 15;
        break;
    case 3:
        baudRate = 19200;
        request[0] = 0x31;
        request[1] = 0xFF;
        request[2] = 0x06;
        request[3] = Crc8Maxim(request, 3);
        requestSize = 4;
        answerSize = 9;
        break;
    case 4:
        baudRate = 9600;
        request[0] = 0xFA;
        break;
    default:
        break;
    }
}

QString BlockRONK::GetTypeName() const
{
    return QStringLiteral("BRONK");
}

uint BlockRONK::GetModelNumber() const
{
    return sensorType;
}
