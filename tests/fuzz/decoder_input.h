#pragma once
// How one fuzz input carries a request payload and an answer payload: byte 0 is the request's
// length, the request follows, and every byte after it is the answer. Any byte string is a valid
// input; a length beyond the input's end takes what is there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace decoderinput {

struct Exchange
{
    std::vector<uint8_t> request;
    std::vector<uint8_t> answer;
};

inline Exchange Split(const uint8_t* data, size_t size)
{
    Exchange exchange;
    if (size == 0)
        return exchange;
    const size_t requestLength = std::min<size_t>(data[0], size - 1);
    exchange.request.assign(data + 1, data + 1 + requestLength);
    exchange.answer.assign(data + 1 + requestLength, data + size);
    return exchange;
}

// The inverse of Split, for the seed corpus; a request is at most 255 bytes, as in a stand frame.
inline std::vector<uint8_t> Join(const std::vector<uint8_t>& request, const std::vector<uint8_t>& answer)
{
    const size_t requestLength = std::min<size_t>(request.size(), 255);
    std::vector<uint8_t> input;
    input.reserve(1 + requestLength + answer.size());
    input.push_back(static_cast<uint8_t>(requestLength));
    input.insert(input.end(), request.begin(), request.begin() + static_cast<std::ptrdiff_t>(requestLength));
    input.insert(input.end(), answer.begin(), answer.end());
    return input;
}

// A whole stand frame around a payload: address, mode, length high and low, then the payload, with
// nothing after it, so that a decoder reading past its payload reads past the buffer.
inline std::vector<uint8_t> Frame(uint8_t address, uint8_t mode, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame = {address, mode, static_cast<uint8_t>(payload.size() >> 8),
                                  static_cast<uint8_t>(payload.size() & 0xFF)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

} // namespace decoderinput
