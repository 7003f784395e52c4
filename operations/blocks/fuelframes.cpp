/*
 * Copies a frame body into the caller's buffer and closes it there with a check computed over the
 * copy.
 */
#include "operations/blocks/fuelframes.h"

#include "stand/checksum.h"

#include <algorithm>

namespace fuelframes {

namespace {

// The buffer needs two bytes beyond bodySize: a body of 4 puts the check at indexes 4 and 5.
void CloseWithCrc(uint8_t* frame, int bodySize)
{
    const uint16_t crc = Crc16(0, frame, static_cast<uint32_t>(bodySize), 0x1021);
    frame[bodySize] = static_cast<uint8_t>(crc & 0xFF);
    frame[bodySize + 1] = static_cast<uint8_t>(crc >> 8);
}

} // namespace

void BuildRequest(uint8_t request[kRequestSize])
{
    const uint8_t body[4] = {0x01, 0x01, 0x00, 0x00};
    std::copy(body, body + 4, request);
    CloseWithCrc(request, 4);
}

void BuildAnswer(const uint8_t body[kAnswerSize - 2], uint8_t answer[kAnswerSize])
{
    std::copy(body, body + kAnswerSize - 2, answer);
    CloseWithCrc(answer, kAnswerSize - 2);
}

} // namespace fuelframes
