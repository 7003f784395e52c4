#pragma once
// Which decoder pair reads the frames sent to a stand address in a mode.

#include "stand/answers/answerstatement.h" // orvanswer::CarriedData, for whoever still includes it here
#include "stand/decoders/generic.h"

#include <cstdint>

// The pair for a request's address and mode, or null when the log knows no device there
// (an address above 6 in mode 2, or a mode other than 1 and 2).
const ORV_decoder_pair* ORV_DecodersFor(uint8_t address, uint8_t mode);

// The command table of the micro-controller at an address (application mode), or null for an address
// with none (0, above 6): the log's names and texts of its commands.
const ORV_vocabulary* ORV_VocabularyFor(uint8_t address);
