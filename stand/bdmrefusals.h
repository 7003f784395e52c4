#pragma once
// The BDM loader's numbered refusals: the words for the number in its answer [code, number] to a sector
// erase or a page load, the one table that the exchange log and whoever says a failed job read.

#include <cstdint>

namespace bdmrefusals {

// The BDM loader's sector erase and page load, the two commands it refuses with a number.
constexpr uint8_t kSectorErase = 0x05;
constexpr uint8_t kPageLoad = 0x06;

// The catalogue context of the words: the exchange log's response decoder of the BDM loader.
constexpr const char* kContext = "ORV_BDMLoad_response_parser";

// The source text of the words for number in the refusal of command code (translate it in kContext);
// null for another command, or a number that neither command names.
const char* Words(uint8_t code, uint8_t number);

} // namespace bdmrefusals
