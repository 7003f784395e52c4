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

} // namespace standframe
