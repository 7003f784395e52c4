/*
 * Computes check values over a caller's buffer, keeping nothing between calls: two CRCs that take
 * the high bit first, one that takes the low bit first, and a negated byte sum.
 */
#include "stand/checksum.h"

uint16_t Crc16(uint16_t initial, const uint8_t* data, uint32_t length, uint16_t polynomial)
{
    // Passing one block's result as the initial value for the next gives the CRC of both blocks
    // joined.
    uint16_t crc = initial;
    for (uint32_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ polynomial) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

int CheckSum8(const uint8_t* data, uint16_t length)
{
    uint8_t sum = 0;
    for (uint16_t i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    // Bytes 0x01 and 0x02 sum to 3 and give 0xFD; the cast keeps the result within 0 to 255.
    return static_cast<uint8_t>(-sum);
}

uint16_t Crc16CcittFalse(const uint8_t* data, int length)
{
    // Four bits at a time: a 16-entry table of the polynomial's multiples.
    static const uint16_t table[16] = {0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50A5, 0x60C6, 0x70E7,
                                       0x8108, 0x9129, 0xA14A, 0xB16B, 0xC18C, 0xD1AD, 0xE1CE, 0xF1EF};
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        // The high nibble must go first; crc has 16 bits, so the index stays within 0 to 15.
        crc = static_cast<uint16_t>((crc << 4) ^ table[(crc >> 12) ^ (data[i] >> 4)]);
        crc = static_cast<uint16_t>((crc << 4) ^ table[(crc >> 12) ^ (data[i] & 0x0F)]);
    }
    return crc;
}

uint16_t Crc16X25(const uint8_t* data, int16_t length)
{
    if (length < 1)
        return 0;
    uint16_t crc = 0xFFFF;
    for (int16_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return static_cast<uint16_t>(~crc);
}
