#pragma once
// What the BGARN handler set shares with the family's tester: the scale of the stand's current source.

// The code of M1's current source for a current input board's current in mA, before it is made whole
// (truncated): 400 mA over 16 bits. The source takes the code in one byte of its DAC command, so the
// tester states the currents the stand can feed from this scale and nothing else.
constexpr double BgarnCurrentCodes(double milliamps)
{
    return milliamps * 65535.0 / 400.0;
}
