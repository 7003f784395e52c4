/*
 * Builds and checks the frames by which simulated units ask M1 for a fuel level, and encodes
 * numbers for object reads. Poll closes the request with Crc, then verifies the answer by closing
 * its body again.
 */
#include "standsim/units/fuelsensor.h"

#include "standsim/modules/m1.h"
#include "standsim/simstand.h"

#include <algorithm>

namespace fuelsensor {

uint16_t Crc(const QByteArray& bytes)
{
    // From a start of 0, the single byte 0x01 gives 0x1021, and Closed sends it as 01 21 10.
    uint16_t value = 0;
    for (char byte : bytes) {
        value ^= static_cast<uint16_t>(static_cast<uint8_t>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) != 0 ? static_cast<uint16_t>(value << 1 ^ 0x1021) : static_cast<uint16_t>(value << 1);
    }
    return value;
}

QByteArray Closed(const QByteArray& body)
{
    const uint16_t crc = Crc(body);
    return body + QByteArray(1, char(crc & 0xFF)) + QByteArray(1, char(crc >> 8));
}

QByteArray Poll(const SimStand& stand, int answerSize)
{
    const auto* m1 = dynamic_cast<const SimM1*>(stand.Module(4));
    QByteArray answer;
    // The size is tested before the frame is cut; 15 bytes leave a body of 13.
    if (m1 == nullptr || m1->Current().relayBit != 2
        || !m1->Rs485Poll(Closed(QByteArray("\x01\x01\x00\x00", 4)), &answer) || answer.size() != answerSize)
        return QByteArray();
    const QByteArray body = answer.left(answerSize - 2);
    return Closed(body) == answer ? body : QByteArray();
}

QByteArray Long(uint32_t value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>(value >> (8 * i) & 0xFF));
    return bytes;
}

QByteArray Word(long value)
{
    // Limits instead of wrapping: -5 becomes 0 and 70000 becomes 65535.
    const auto word = static_cast<uint16_t>(std::clamp(value, 0L, 65535L));
    return QByteArray(1, char(word & 0xFF)) + QByteArray(1, char(word >> 8));
}

} // namespace fuelsensor
