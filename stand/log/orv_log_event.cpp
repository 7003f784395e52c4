/*
 * Turns one exchange, or one plain message, into the texts and the verdict of a log entry. The
 * constructors do the reading: they store the request's address and mode, check the answer against
 * the request, and have the pair from ORV_DecodersFor make the parsers. The getters only report
 * what the constructors left behind: a parse error, a link error, and parsers that may be null,
 * which is why they test a parser before using it.
 */
#include "stand/log/orv_log_event.h"

#include "stand/decoders/generic.h"
#include "stand/log/orv_decoder_map.h"
#include "stand/standframe.h"

#include <algorithm>

namespace {

// Indexed by stand address, so the names must follow the order of the decoder table's rows and
// reach up to kLastAddress.
const char* const kDeviceNames[] = {"ARM_ORV", "Gateway", "BDMLoad", "PowerSupply", "ARMSupply", "BHUMRASupply",
                                    "ReleSupply"};

// Indexed by the library status; null where the library has no text of its own.
const char* const kStatusTexts[] = {
    QT_TRANSLATE_NOOP("ORV_log_event", "no error"),
    QT_TRANSLATE_NOOP("ORV_log_event", "library not found"),
    QT_TRANSLATE_NOOP("ORV_log_event", "connection open error"),
    QT_TRANSLATE_NOOP("ORV_log_event", "parameter setup error"),
    QT_TRANSLATE_NOOP("ORV_log_event", "connection close error"),
    QT_TRANSLATE_NOOP("ORV_log_event", "buffer purge error"),
    QT_TRANSLATE_NOOP("ORV_log_event", "write error"),
    QT_TRANSLATE_NOOP("ORV_log_event", "read error"),
    nullptr,
    QT_TRANSLATE_NOOP("ORV_log_event", "CRC error"),
    QT_TRANSLATE_NOOP("ORV_log_event", "output buffer too small"),
    QT_TRANSLATE_NOOP("ORV_log_event", "library error"),
};

// A header's length can claim more than the 255-byte frame buffers hold; never read past them.
uint16_t RequestPayloadLength(const uint8_t* frame)
{
    return std::min(standframe::PayloadLength(frame), standframe::kMaxPayloadLength);
}

} // namespace

ORV_log_event::ORV_log_event(const QString& message, QObject* parent)
    : QObject(parent)
    , text(message)
    , isMessage(true)
{
}

// An exchange that failed on the link: only the request is parsed, and isLinkError alone keeps
// IsSuccess false, even with an errorCode of 0.
ORV_log_event::ORV_log_event(const uint8_t* request, uint8_t errorCode, QObject* parent)
    : QObject(parent)
    , isLinkError(true)
    , linkStatus(errorCode)
{
    if (request == nullptr) {
        SetParseError(MissingFrame);
        return;
    }
    TakeRequest(request);
    CreateRequestParser(request);
}

// Past the null check, every path hands the request to CreateRequestParser, so that an exchange
// with a refused answer can still show its command and operand.
ORV_log_event::ORV_log_event(const uint8_t* request, const uint8_t* answer, uint16_t answerLength, QObject* parent)
    : QObject(parent)
{
    if (request == nullptr || answer == nullptr) {
        SetParseError(MissingFrame);
        return;
    }
    TakeRequest(request);

    // Without the answer's address and mode bytes there is nothing to judge it by.
    if (answerLength < 2) {
        SetParseError(MissingFrame);
        CreateRequestParser(request);
        return;
    }
    if (answer[0] != standframe::AddressPc) {
        SetParseError(AnswerAddressNotPc);
        CreateRequestParser(request);
        return;
    }
    if (answer[1] != request[1]) {
        SetParseError(ModeMismatch);
        CreateRequestParser(request);
        return;
    }

    // The smallest of three lengths counts. With three bytes after the header and a header that
    // claims ten, the parser gets three; an answer shorter than the header gives 0, and its length
    // field is not read.
    const uint16_t received = answerLength > standframe::kHeaderLength ? answerLength - standframe::kHeaderLength : 0;
    const uint16_t claimed = answerLength >= standframe::kHeaderLength ? standframe::PayloadLength(answer) : 0;
    CreateResponseParser(answer, std::min({claimed, received, standframe::kMaxPayloadLength}));
    // The answer is judged with its request, as the module class judged it (a reading per channel asked).
    if (responseParser != nullptr)
        responseParser->TakeRequest(request + standframe::kHeaderLength, RequestPayloadLength(request));
    // The order of the two parsers is free here: the response parser was given the request's raw
    // payload, not requestParser.
    CreateRequestParser(request);
}

ORV_log_event::~ORV_log_event() = default;

// Has to run before either Create method, since both choose the pair by these members and not by
// their frame. It also clears parseError, so an error set before it would be lost.
void ORV_log_event::TakeRequest(const uint8_t* request)
{
    address = request[0];
    mode = request[1];
    parseError = false;
}

// The last kind set wins. A one-byte answer to a request for address 7 in application mode is
// first MissingFrame, then UnknownAddress once CreateRequestParser finds no pair.
void ORV_log_event::SetParseError(ParseErrorKind kind)
{
    parseError = true;
    parseErrorKind = kind;
}

void ORV_log_event::CreateRequestParser(const uint8_t* frame)
{
    const ORV_decoder_pair* pair = ORV_DecodersFor(static_cast<uint8_t>(address), static_cast<uint8_t>(mode));
    if (pair == nullptr) {
        // In application mode a missing pair can only come from the address; in any other mode
        // that gets here, the mode itself has no pair.
        SetParseError(mode == standframe::kModeApplication ? UnknownAddress : UnknownMode);
        return;
    }
    requestParser = pair->makeRequest(frame, RequestPayloadLength(frame), this);
}

void ORV_log_event::CreateResponseParser(const uint8_t* frame, uint16_t payloadLength)
{
    // The answer is read with the pair of the request's device: the answer names no device.
    const ORV_decoder_pair* pair = ORV_DecodersFor(static_cast<uint8_t>(address), static_cast<uint8_t>(mode));
    if (pair == nullptr) {
        SetParseError(mode == standframe::kModeApplication ? UnknownAddress : UnknownMode);
        return;
    }
    responseParser = pair->makeResponse(frame, payloadLength, this);
}

QString ORV_log_event::DeviceName(int address)
{
    if (address < 0 || address > standframe::kLastAddress)
        return QString();
    return QString::fromLatin1(kDeviceNames[address]);
}

QString ORV_log_event::StatusText(int status)
{
    const int count = static_cast<int>(sizeof kStatusTexts / sizeof kStatusTexts[0]);
    // Status 8 has a null entry and 12 is past the end of the table; both get the general text, as
    // a negative status does.
    if (status < 0 || status >= count || kStatusTexts[status] == nullptr)
        return tr("unknown error");
    return tr(kStatusTexts[status]);
}

QString ORV_log_event::GetDeviceText() const
{
    QString device = DeviceName(address);
    if (device.isEmpty())
        device = tr("Unknown device type");
    // The mode is added to an unknown device too: address 9 in boot loader mode reads "Unknown
    // device type (BootLoader mode)", though its frames have a decoder pair.
    if (mode == standframe::kModeBootLoader)
        device += tr(" (BootLoader mode)");
    else if (mode != standframe::kModeApplication)
        device += tr(" (unknown mode)");
    return device;
}

QString ORV_log_event::GetCommandName() const
{
    return requestParser != nullptr ? requestParser->GetCommandName() : tr("No request");
}

QString ORV_log_event::GetOperandText() const
{
    return requestParser != nullptr ? requestParser->GetOperandText() : tr("no operand");
}

QString ORV_log_event::GetResponseText() const
{
    return responseParser != nullptr ? responseParser->GetResponseText() : QString();
}

QString ORV_log_event::GetErrorText() const
{
    // The first cause that applies is told: a parse error hides an invalid request, that one hides
    // the link status, and the answer's own error comes last.
    if (parseError) {
        switch (parseErrorKind) {
        case AnswerAddressNotPc:
            return tr("Incorrect response address");
        case ModeMismatch:
            return tr("Comand type mismatch");
        case UnknownAddress:
            return tr("Incorrect address");
        case UnknownMode:
            return tr("Incorrect command type");
        // MissingFrame ends here: a null frame, but also an answer of fewer than two bytes.
        default:
            return tr("Incorrect pointer received");
        }
    }
    if (requestParser != nullptr && !requestParser->IsValid())
        return requestParser->GetErrorText();
    if (isLinkError)
        return tr("Exchange error, ") + StatusText(linkStatus);
    // With no answer read there is no verdict, so the text is empty rather than "No error".
    if (responseParser == nullptr)
        return QString();
    if (responseParser->IsSuccess())
        return tr("No error");
    return responseParser->GetErrorText();
}

bool ORV_log_event::IsSuccess() const
{
    // Both parsers are needed, so a plain message, for which none is made, does not count as a
    // success.
    return !parseError && requestParser != nullptr && requestParser->IsValid() && !isLinkError &&
           responseParser != nullptr && responseParser->IsSuccess();
}

// False also when either parser is missing, so it does not prove that the commands differ.
// IsSuccess does not ask it: a caller that needs both has to test both.
bool ORV_log_event::CommandsMatch() const
{
    return requestParser != nullptr && responseParser != nullptr &&
           requestParser->GetCommandIndex() == responseParser->GetCommandIndex();
}
