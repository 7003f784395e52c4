#pragma once
// Check values that the units expect in their own serial protocols.

#include <cstdint>

// CRC-16, most significant bit first, no reflection and no final XOR (with 0 and 0x1021: CRC-16/XMODEM).
uint16_t Crc16(uint16_t initial, const uint8_t* data, uint32_t length, uint16_t polynomial);
// Two's complement of the byte sum modulo 256: the bytes plus the check byte sum to 0.
int CheckSum8(const uint8_t* data, uint16_t length);
// CRC-16/CCITT-FALSE; 0xFFFF for a length below 1.
uint16_t Crc16CcittFalse(const uint8_t* data, int length);
// CRC-16/X-25; 0 for a length below 1.
uint16_t Crc16X25(const uint8_t* data, int16_t length);
