/*
 * Builds the request for each sensor type, checks an answer and turns it into text. The
 * constructor sets the line rate and, for types 1 to 3, a finished request with its sizes; type 4
 * gets those from BuildRequest for each exchange. AcceptsAnswer judges the framing and
 * DecodeAnswer the content, both against answerSize. For type 4 the decoder also reads the present
 * request back, so an answer has to be decoded before the next request is built.
 */
#include "operations/blocks/ronk.h"

#include "stand/checksum.h"

#include <QDebug>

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

uint16_t Xmodem(const uint8_t* data, int length)
{
    return Crc16(0, data, static_cast<uint32_t>(length), 0x1021);
}

// The CRC-16/XMODEM of the first bytes of the request, stored after them low byte first.
void AppendXmodemLowFirst(uint8_t* request, int covered)
{
    const uint16_t crc = Xmodem(request, covered);
    request[covered] = static_cast<uint8_t>(crc & 0xFF);
    request[covered + 1] = static_cast<uint8_t>(crc >> 8);
}

QString Number(long value)
{
    return QString::number(value) + QLatin1Char(' ');
}

// The arguments are positions in data, not values, so the caller chooses the byte order.
int Word(const uint8_t* data, int high, int low)
{
    return data[high] * 256 + data[low];
}

} // namespace

// Bits leave at the low end, which is why each byte is folded into the low half of crc. A length
// of 0 returns 0xFFFF.
uint16_t Crc16Modbus(const uint8_t* data, int length)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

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
        // Covers bytes 2 and 3 too, which still hold the zeros of the member's initializer, so the
        // body is 01 01 00 00 and the check goes to indexes 4 and 5.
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
        // The sizes stay 0 here; BuildRequest sets them and keeps this first byte.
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

int BlockRONK::BuildRequest(int kind)
{
    switch (kind) {
    case OpenDialogue:
        request[1] = 0x30;
        requestSize = 4;
        answerSize = 10;
        break;
    case Temperature:
    case Pressure:
        request[1] = 0x4A;
        request[2] = kind == Temperature ? 0x01 : 0x04;
        requestSize = 5;
        answerSize = 9;
        break;
    default:
        break;
    }
    // A request shorter than its two check bytes (a type 4 sensor before its first exchange is
    // built) has no place for them.
    if (requestSize < 2 || requestSize > kRequestCapacity)
        return requestSize - 1;
    // The temperature request has size 5: the check covers FA 4A 01, goes to indexes 3 and 4, and
    // 4 is returned. Unlike the XMODEM requests above, this check is stored high byte first.
    const int covered = requestSize - 2;
    const uint16_t crc = Crc16Modbus(request, covered);
    request[covered] = static_cast<uint8_t>(crc >> 8);
    request[covered + 1] = static_cast<uint8_t>(crc & 0xFF);
    return covered + 1;
}

// Does not verify the CRC of a type 2 answer; only AcceptsAnswer does.
QString BlockRONK::DecodeAnswer(const uint8_t* data, int length) const
{
    const QString unusable = UnusableText();
    if (!IsKnownType())
        return unusable;
    if (length != answerSize) {
        qDebug() << "Incorrect data size! Got" << length << ", expected" << answerSize << "!";
        return unusable;
    }
    switch (sensorType) {
    case 1:
        if (data[0] != 1) {
            qDebug() << "RONK command mismatch";
            return unusable;
        }
        if ((data[1] & 1) == 0)
            return unusable;
        // Both words come low byte first: 0x10 in data[3] and 0x01 in data[4] print as 272.
        // data[2] is signed, so 0xFB prints as -5.
        return QStringLiteral("TRUE ") + Number(Word(data, 4, 3)) + Number(Word(data, 6, 5))
               + Number(static_cast<int8_t>(data[2]));
    case 2:
        if (data[0] != 1) {
            qDebug() << "RONK address byte 0 mismatch";
            return unusable;
        }
        // OK needs both low bits of byte 6; otherwise the values are still printed, behind ERR.
        // The top bit of byte 3 is masked out of the first value, so 0x81 there with 0x10 in byte
        // 2 gives 272.
        return ((data[6] & 3) == 3 ? QStringLiteral("OK ") : QStringLiteral("ERR "))
               + Number((data[3] & 0x7F) * 256 + data[2]) + Number(Word(data, 5, 4)) + Number(static_cast<int8_t>(data[1]));
    case 3:
        return QStringLiteral("TRUE ") + Number(Word(data, 6, 5)) + Number(Word(data, 8, 7)) + Number(data[4]);
    case 4: {
        // With the count byte at index 0 and the address at 1, the command echo is at 2 and must
        // match the command last built.
        if (data[2] != request[1])
            return unusable;
        // The value is high byte first. The bytes are widened to unsigned before shifting, so a
        // first byte of 0x80 or more does not shift into the sign bit of an int.
        const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(data[3]) << 24 | static_cast<uint32_t>(data[4]) << 16
                                                   | static_cast<uint32_t>(data[5]) << 8 | data[6]);
        if (request[2] == 0x04)
            return QStringLiteral("TRUE ") + Number(value);
        // Integer division drops the fraction towards zero: FF FF FF 06 is -250 and prints as -2.
        // This text has no leading TRUE.
        return Number(value / 100);
    }
    default:
        return unusable;
    }
}

bool BlockRONK::AcceptsAnswer(const uint8_t* received, int count) const
{
    if (!IsKnownType() || count != answerSize)
        return false;
    switch (sensorType) {
    case 1:
        // Its address byte; the status and command checks are the decoder's.
        return received[0] == 1;
    case 2: {
        if (received[0] != 1)
            return false;
        // The length check above guarantees 15 bytes here, thirteen of body and then the check,
        // low byte first.
        const uint16_t carried = static_cast<uint16_t>(received[13] | received[14] << 8);
        const uint16_t computed = Xmodem(received, 13);
        qDebug() << "crc: received=" << carried << "calculated=" << computed;
        return carried == computed;
    }
    // Here the address is at index 0, because received does not start with the count byte that
    // DecodeAnswer expects.
    case 4:
        // The sensor's address, then the decoder matches the command.
        return received[0] == 0xFA;
    default:
        // Type 3 answers carry no check of their own.
        return true;
    }
}
