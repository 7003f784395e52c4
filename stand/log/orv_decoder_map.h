#pragma once
// Which decoder pair reads the frames sent to a stand address in a mode.

#include "stand/decoders/generic.h"

#include <cstdint>

// The pair for a request's address and mode, or null when the log knows no device there
// (an address above 6 in mode 2, or a mode other than 1 and 2).
const ORV_decoder_pair* ORV_DecodersFor(uint8_t address, uint8_t mode);

// The command table of the micro-controller at an address (application mode), or null for an address
// with none (0, above 6): the statement of every answer that T_ORV_Module::SendCommand checks.
const ORV_vocabulary* ORV_VocabularyFor(uint8_t address);

// Whether data (dataLength bytes between the echo and the closing 0x0D) is the whole data of the
// answer that the micro-controller at address gives to the request payload (length bytes, command code
// first), by its command's statement; true for a command that has none. Every sender of module
// commands asks it: the module command classes, and the loaders that frame supply commands themselves.
bool ORV_AnswerCarriesStatedData(uint8_t address, const uint8_t* payload, uint16_t length, const uint8_t* data,
                                 uint16_t dataLength);
