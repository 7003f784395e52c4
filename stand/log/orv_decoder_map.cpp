#include "stand/log/orv_decoder_map.h"

#include "stand/standframe.h"

namespace {

// One row per stand address in application mode, in address order. A module whose own decoders
// are not written yet is logged through the generic pair: its frames read as raw bytes and its
// answers follow the closing-0x0D rule, which is all the log can say without its vocabulary.
constexpr ORV_decoder_pair kApplicationPairs[] = {
    ORV_decoder_pair::Of<ORV_ARM_ORV_request_parser, ORV_ARM_ORV_response_parser>(),   // 0 ARM_ORV
    ORV_decoder_pair::Of<ORV_generic_request_parser, ORV_generic_response_parser>(),   // 1 Gateway
    ORV_decoder_pair::Of<ORV_generic_request_parser, ORV_generic_response_parser>(),   // 2 BDMLoad
    ORV_decoder_pair::Of<ORV_generic_request_parser, ORV_generic_response_parser>(),   // 3 PowerSupply
    ORV_decoder_pair::Of<ORV_generic_request_parser, ORV_generic_response_parser>(),   // 4 ARMSupply
    ORV_decoder_pair::Of<ORV_generic_request_parser, ORV_generic_response_parser>(),   // 5 BHUMRASupply
    ORV_decoder_pair::Of<ORV_generic_request_parser, ORV_generic_response_parser>(),   // 6 ReleSupply
};
static_assert(sizeof kApplicationPairs / sizeof kApplicationPairs[0] == standframe::kLastAddress + 1,
              "one decoder pair per stand address");

constexpr ORV_decoder_pair kBootLoaderPair =
    ORV_decoder_pair::Of<ORV_BootLoader_request_parser, ORV_BootLoader_response_parser>();

} // namespace

const ORV_decoder_pair* ORV_DecodersFor(uint8_t address, uint8_t mode)
{
    if (mode == standframe::kModeBootLoader)
        return &kBootLoaderPair;
    if (mode != standframe::kModeApplication || address > standframe::kLastAddress)
        return nullptr;
    return &kApplicationPairs[address];
}
