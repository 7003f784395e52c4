#pragma once
// What the multi-input simulated units see of a fuel level sensor on their RS-485 line: they poll
// the sensor that M1 emulates with the standard level request and check its answer.

#include <QByteArray>

#include <cstdint>

class SimStand;

namespace fuelsensor {

// CRC-16/XMODEM of the bytes, as the sensors close their frames (low byte first on the line).
uint16_t Crc(const QByteArray& bytes);
// The bytes closed by their check.
QByteArray Closed(const QByteArray& body);
// The sensor's answer body (without its check) when M1 emulates a sensor on the switched-in RS-485
// line that answers the unit's request with a well-formed frame of answerSize bytes; empty otherwise.
QByteArray Poll(const SimStand& stand, int answerSize);
// The object bytes of a 32-bit number, low byte first.
QByteArray Long(uint32_t value);
// The object bytes of a 16-bit number, low byte first.
QByteArray Word(long value);

} // namespace fuelsensor
