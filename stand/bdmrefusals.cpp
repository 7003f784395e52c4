/*
 * Picks the words for a refused erase or page load: the command code selects one of two arrays,
 * and the refusal number, counted from 0, is the index into it.
 */
#include "stand/bdmrefusals.h"

#include <QtGlobal>

#include <iterator>

namespace bdmrefusals {

namespace {

#define BDM_TEXT(text) QT_TRANSLATE_NOOP("ORV_BDMLoad_response_parser", text)

// The erase works on 0x100-byte sectors, the page load on 0x80-byte pages, hence the two alignment texts.
const char* const kSectorEraseRefusals[] = {
    BDM_TEXT("address is not dividable by 0x100"),
    BDM_TEXT("incorrect rate set to BDM"),
    BDM_TEXT("FLASH errors are not reset"),
    BDM_TEXT("sector cleanup error"),
};

const char* const kPageLoadRefusals[] = {
    BDM_TEXT("address is not dividable by 0x80"),
    BDM_TEXT("incorrect rate set to BDM"),
    BDM_TEXT("FLASH errors are not reset"),
    BDM_TEXT("page write error"),
};

#undef BDM_TEXT

constexpr uint8_t kRefusalCount = 4;
static_assert(std::size(kSectorEraseRefusals) == kRefusalCount && std::size(kPageLoadRefusals) == kRefusalCount,
              "both commands know the same reason numbers");

} // namespace

const char* Words(uint8_t code, uint8_t number)
{
    // One bound serves both arrays because they are the same length: number 3 still has words,
    // while 4 gives null whatever the code, before any array is indexed.
    if (number >= kRefusalCount)
        return nullptr;
    switch (code) {
    case kSectorErase: return kSectorEraseRefusals[number];
    case kPageLoad: return kPageLoadRefusals[number];
    default: return nullptr;
    }
}

} // namespace bdmrefusals
