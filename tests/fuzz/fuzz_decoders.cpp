// libFuzzer target: arbitrary request and answer payloads through every decoder pair that the
// exchange log can choose, with every text asked, in Russian (the catalogue path is the longer one).
// A decoder that reads outside its frame trips the address sanitizer; a broken rule below aborts.

#include "stand/log/orv_decoder_map.h"
#include "tests/fuzz/decoder_input.h"

#include <QCoreApplication>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Works in every build, where assert would vanish under NDEBUG. The abort is what makes libFuzzer
// stop and keep the input as a crash, so the broken rule is printed first.
void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "decoder rule broken: %s\n", what);
        std::abort();
    }
}

// Every distinct pair over all addresses and modes (the boot-loader pair serves every address).
std::vector<const ORV_decoder_pair*> AllPairs()
{
    std::vector<const ORV_decoder_pair*> pairs;
    // The counters are int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int mode = 0; mode <= 0xFF; ++mode) {
        for (int address = 0; address <= 0xFF; ++address) {
            const ORV_decoder_pair* pair = ORV_DecodersFor(static_cast<uint8_t>(address), static_cast<uint8_t>(mode));
            // Null means that no decoder serves this address and mode. Pairs are told apart by
            // pointer, so one returned for many addresses is kept once, at its first place.
            if (pair != nullptr && std::find(pairs.begin(), pairs.end(), pair) == pairs.end())
                pairs.push_back(pair);
        }
    }
    return pairs;
}

const std::vector<const ORV_decoder_pair*>& Pairs()
{
    // Built on the first call only: the search makes 256 * 256 = 65536 lookups, too many to repeat
    // for each input.
    static const std::vector<const ORV_decoder_pair*> pairs = AllPairs();
    return pairs;
}

// Both lengths count the payload alone, so each must be its frame's size less the 4 header bytes.
// The parsers are made afresh here and freed on return, so no state passes from one input or pair
// to the next.
void Exercise(const ORV_decoder_pair& pair, const std::vector<uint8_t>& requestFrame, uint16_t requestLength,
              const std::vector<uint8_t>& answerFrame, uint16_t answerLength)
{
    const std::unique_ptr<ORV_generic_request_parser> request(
        pair.makeRequest(requestFrame.data(), requestLength, nullptr));
    const std::unique_ptr<ORV_generic_response_parser> response(
        pair.makeResponse(answerFrame.data(), answerLength, nullptr));

    Require(request->GetLength() == requestLength, "request payload copied whole");
    Require(response->GetLength() == answerLength, "answer payload copied whole");
    // With an empty vocabulary no index is below the count, so only kUnidentified passes.
    Require(request->GetCommandIndex() == ORV_generic_request_parser::kUnidentified ||
                request->GetCommandIndex() < request->GetCommandCount(),
            "request command index within the vocabulary");
    Require(response->GetCommandIndex() == ORV_generic_response_parser::kUnidentified ||
                response->GetCommandIndex() < response->GetCommandCount(),
            "answer command index within the vocabulary");
    Require(request->GetCommandCount() == response->GetCommandCount(), "one vocabulary per pair");

    Require(request->IsValid(), "requests are always valid");
    const QString name = request->GetCommandName();
    const QString operand = request->GetOperandText();
    const QString requestError = request->GetErrorText();
    const bool success = response->IsSuccess();
    const QString answer = response->GetResponseText();
    const QString error = response->GetErrorText();

    // A decoder keeps nothing between calls: asking again gives the same texts.
    Require(request->GetCommandName() == name && request->GetOperandText() == operand &&
                request->GetErrorText() == requestError,
            "request texts are stable");
    Require(response->IsSuccess() == success && response->GetResponseText() == answer &&
                response->GetErrorText() == error,
            "answer texts are stable");
    // A pair whose command count is 0 is exempt, since it has no index to give and may still
    // report success.
    Require(!(success && response->GetCommandCount() > 0 &&
              response->GetCommandIndex() == ORV_generic_response_parser::kUnidentified),
            "an unidentified answer is never a success");

    // Judged with its request, as the exchange log judges it: a request of any length and count.
    response->TakeRequest(requestLength > 0 ? requestFrame.data() + 4 : nullptr, requestLength);
    // Read again after TakeRequest, because the request may change the verdict; it is therefore
    // compared with itself below and not with the earlier success.
    const bool successForRequest = response->IsSuccess();
    // The wording may change once the request is known, so only whether the text is null is held
    // against the earlier answer.
    Require(response->IsSuccess() == successForRequest && !response->GetResponseText().isNull() == !answer.isNull(),
            "answer texts are stable with the request");
    Require(!(successForRequest && response->GetCommandCount() > 0 &&
              response->GetCommandIndex() == ORV_generic_response_parser::kUnidentified),
            "an unidentified answer is never a success, whatever its request");
}

} // namespace

// libFuzzer calls this once before the first input. The objects are static because Qt goes on
// using them after the return: installTranslator keeps the pointer without taking ownership.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTranslator russian;
    if (!russian.load(QStringLiteral(":/translations/orv_logsaver_ru"))) {
        std::fprintf(stderr, "the log's Russian catalogue is missing\n");
        std::abort();
    }
    QCoreApplication::installTranslator(&russian);
    // Builds the list now, so that its cost does not fall on the first input.
    Pairs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const decoderinput::Exchange exchange = decoderinput::Split(data, size);
    // A longer answer does not fit the two length bytes, and the cast below would turn 65536 into
    // 0. The request needs no such check, as Split takes at most 255 bytes for it.
    if (exchange.answer.size() > 0xFFFF)
        return 0;
    // The bytes 02 41 42 43 split into request 41 42 and answer 43, framed as 00 00 00 02 41 42
    // and 00 00 00 01 43. Address and mode stay 0 because the loop below, not the header, picks
    // the decoders.
    const std::vector<uint8_t> requestFrame = decoderinput::Frame(0, 0, exchange.request);
    const std::vector<uint8_t> answerFrame = decoderinput::Frame(0, 0, exchange.answer);
    for (const ORV_decoder_pair* pair : Pairs()) {
        Exercise(*pair, requestFrame, static_cast<uint16_t>(exchange.request.size()), answerFrame,
                 static_cast<uint16_t>(exchange.answer.size()));
    }
    return 0;
}
