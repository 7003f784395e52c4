/*
 * Finds how a frame is to be read from the address and mode of its request. The mode chooses
 * between the boot loader's single pair and the application table, in which the address is the
 * index; the vocabulary lookup goes by the address alone. The pairs are constants with static
 * storage, so a returned pair pointer stays valid while the process runs, and null has to be
 * tested for by the caller.
 */
#include "stand/log/orv_decoder_map.h"

#include "stand/decoders/bdmloader.h"
#include "stand/decoders/gateway.h"
#include "stand/decoders/m1.h"
#include "stand/decoders/m3.h"
#include "stand/decoders/m4.h"
#include "stand/decoders/powersupply.h"
#include "stand/standframe.h"

namespace {

// One row per stand address in application mode, in address order; the stand's own ARM has no
// vocabulary and reads every frame as raw bytes.
constexpr ORV_decoder_pair kApplicationPairs[] = {
    ORV_decoder_pair::Of<ORV_ARM_ORV_request_parser, ORV_ARM_ORV_response_parser>(),           // 0 ARM_ORV
    ORV_decoder_pair::Of<ORV_gateway_request_parser, ORV_gateway_response_parser>(),           // 1 Gateway
    ORV_decoder_pair::Of<ORV_BDMLoad_request_parser, ORV_BDMLoad_response_parser>(),           // 2 BDMLoad
    ORV_decoder_pair::Of<ORV_PowerSupply_request_parser, ORV_PowerSupply_response_parser>(),   // 3 PowerSupply
    ORV_decoder_pair::Of<ORV_ARMSupply_request_parser, ORV_ARMSupply_response_parser>(),       // 4 ARMSupply
    ORV_decoder_pair::Of<ORV_BHUMRASupply_request_parser, ORV_BHUMRASupply_response_parser>(), // 5 BHUMRASupply
    ORV_decoder_pair::Of<ORV_ReleSupply_request_parser, ORV_ReleSupply_response_parser>(),     // 6 ReleSupply
};
// ORV_DecodersFor indexes the table by address, so a row too few or too many stops the build here.
// The order of the rows is not checked.
static_assert(sizeof kApplicationPairs / sizeof kApplicationPairs[0] == standframe::kLastAddress + 1,
              "one decoder pair per stand address");

constexpr ORV_decoder_pair kBootLoaderPair =
    ORV_decoder_pair::Of<ORV_BootLoader_request_parser, ORV_BootLoader_response_parser>();

} // namespace

const ORV_decoder_pair* ORV_DecodersFor(uint8_t address, uint8_t mode)
{
    // Tested before the address: in boot loader mode an address past kLastAddress gets the pair
    // too.
    if (mode == standframe::kModeBootLoader)
        return &kBootLoaderPair;
    // In application mode address 6 gives the last row, address 7 gives null.
    if (mode != standframe::kModeApplication || address > standframe::kLastAddress)
        return nullptr;
    return &kApplicationPairs[address];
}

const ORV_vocabulary* ORV_VocabularyFor(uint8_t address)
{
    // No mode is asked for, so the address of a boot loader frame still gives the application
    // commands; the caller has to know the mode.
    switch (address) {
    case standframe::AddressGateway: return &ORV_GatewayVocabulary();
    case standframe::AddressBdmLoader: return &ORV_BDMLoadVocabulary();
    case standframe::AddressPowerSupply: return &ORV_PowerSupplyVocabulary();
    case standframe::AddressM1: return &ORV_ARMSupplyVocabulary();
    case standframe::AddressM3: return &ORV_BHUMRASupplyVocabulary();
    case standframe::AddressM4: return &ORV_ReleSupplyVocabulary();
    default: return nullptr;
    }
}
