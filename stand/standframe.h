#pragma once
// The stand frame: a four-byte header [address, mode, length high, length low] and a payload.

#include <cstdint>

namespace standframe {

constexpr uint16_t kHeaderLength = 4;
constexpr uint16_t kMaxFrameLength = 255;
constexpr uint16_t kMaxPayloadLength = kMaxFrameLength - kHeaderLength;
constexpr uint8_t kTerminator = 0x0D;

constexpr uint8_t kModeBootLoader = 1;
constexpr uint8_t kModeApplication = 2;

// Stand device addresses (request byte 0; answers carry address 0, the PC).
enum Address : uint8_t {
    AddressPc = 0,
    AddressGateway = 1,
    AddressBdmLoader = 2,
    AddressPowerSupply = 3,
    AddressM1 = 4,
    AddressM3 = 5,
    AddressM4 = 6,
};
constexpr uint8_t kLastAddress = AddressM4;

// The network that reaches a module: 'A' only for the gateway, 'B' for the others.
constexpr char ChannelOf(uint8_t address) { return address == AddressGateway ? 'A' : 'B'; }

// The payload length written in a frame's header.
inline uint16_t PayloadLength(const uint8_t* frame) { return static_cast<uint16_t>(frame[2] << 8 | frame[3]); }

// Where an answer repeats the request's command byte.
constexpr uint16_t kEchoIndex = kHeaderLength;

// Whether an answer of received bytes answers the request frame: sent to the PC (address 0), in the
// request's mode, echoing its command byte.
inline bool EchoesRequest(const uint8_t* answer, uint16_t received, const uint8_t* request)
{
    return received > kEchoIndex && answer[0] == AddressPc && answer[1] == request[1]
           && answer[kEchoIndex] == request[kEchoIndex];
}

// Whether an answer of received bytes is the whole answer to the request frame: it echoes the request
// (EchoesRequest) and is closed by 0x0D after the echo (an echo of 0x0D alone is no closing byte).
inline bool AnswersRequest(const uint8_t* answer, uint16_t received, const uint8_t* request)
{
    return received > kEchoIndex + 1 && EchoesRequest(answer, received, request) && answer[received - 1] == kTerminator;
}

} // namespace standframe
