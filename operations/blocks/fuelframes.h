#pragma once
// The frames of a fuel level sensor on a unit's RS-485 line: the unit's level request and the
// sensor's answer, each closed by its CRC-16/XMODEM low byte first.

#include <cstdint>

namespace fuelframes {

constexpr int kRequestSize = 6;
constexpr int kAnswerSize = 15;

// 0x01 0x01 0x00 0x00 and its check.
void BuildRequest(uint8_t request[kRequestSize]);
// The thirteen bytes of an answer and their check.
void BuildAnswer(const uint8_t body[kAnswerSize - 2], uint8_t answer[kAnswerSize]);

} // namespace fuelframes
