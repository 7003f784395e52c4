/*
 * Holds what the stand's frame decoders share, and the decoders for the ARM and the boot loader.
 * Construction copies the payload from behind the frame header and, given a vocabulary, looks up
 * its first byte; the later calls work from that copy and the row found. For an answer,
 * TakeRequest has to come before the questions about success or text if the request's entry count
 * is to weigh in. The text methods do not test success themselves, so the caller must ask
 * IsSuccess to know whether GetResponseText or GetErrorText applies. Derived decoders override
 * only what their table rows cannot express.
 */
#include "stand/decoders/generic.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace orvtext {

QString HexByte(uint8_t byte)
{
    // The zero fill keeps each byte at two digits, so the bytes of a dump stay the same width.
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

QString HexBytes(const uint8_t* bytes, uint16_t count)
{
    QString text;
    // Six characters a byte: four for "0x0a" and two for the separator. Three bytes reserve 18 and
    // use 16, as the last has no separator.
    text.reserve(count * 6);
    for (uint16_t i = 0; i < count; ++i) {
        if (i > 0)
            text += QLatin1String(", ");
        text += HexByte(bytes[i]);
    }
    return text;
}

QString WholeHundredths(uint8_t whole, uint8_t hundredths)
{
    // The hundredths are padded to two digits; without that, 12 and 5 would read 12.5, which means
    // 50 hundredths.
    return QString::number(whole, 10) + QLatin1Char('.') + QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
}

} // namespace orvtext

const ORV_command* ORV_vocabulary::Find(uint8_t code) const
{
    for (uint8_t i = 0; i < count; ++i) {
        if (commands[i].code == code)
            return &commands[i];
    }
    return nullptr;
}

namespace {

// length counts the payload alone, so the frame must hold four header bytes more than that. A null
// frame or a zero length gives an empty payload, and the decoders then work on an empty packet.
std::vector<uint8_t> CopyPayload(const uint8_t* frame, uint16_t length)
{
    if (frame == nullptr || length == 0)
        return {};
    const uint8_t* begin = frame + 4;
    return std::vector<uint8_t>(begin, begin + length);
}

// Returns the row's position, or 0xFF for an empty payload as well as an unknown code. 0xFF can
// never be a real row: the count is a uint8_t, so the last possible index is 254.
uint8_t FindCommand(const std::vector<uint8_t>& payload, const ORV_vocabulary& vocabulary)
{
    if (payload.empty())
        return 0xFF;
    for (uint8_t i = 0; i < vocabulary.count; ++i) {
        if (vocabulary.commands[i].code == payload[0])
            return i;
    }
    return 0xFF;
}

} // namespace

// ---- request decoders ----

ORV_generic_request_parser::ORV_generic_request_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : QObject(parent)
    , payload(CopyPayload(frame, length))
    , length(static_cast<uint16_t>(payload.size()))
{
}

// Delegating first matters: the payload must be copied before its first byte can be looked up.
// Only the pointer to the command table is kept, so the table has to outlive the decoder.
ORV_generic_request_parser::ORV_generic_request_parser(const uint8_t* frame, uint16_t length, QObject* parent,
                                                       const ORV_vocabulary& vocabulary)
    : ORV_generic_request_parser(frame, length, parent)
{
    commandCount = vocabulary.count;
    commands = vocabulary.commands;
    commandIndex = FindCommand(payload, vocabulary);
}

ORV_generic_request_parser::~ORV_generic_request_parser() = default;

const ORV_command* ORV_generic_request_parser::Command() const
{
    // One test covers a decoder without a vocabulary, an empty payload and an unknown code, since
    // the index 0xFF is never below the count.
    return commands != nullptr && commandIndex < commandCount ? &commands[commandIndex] : nullptr;
}

QString ORV_generic_request_parser::OwnTr(const char* text) const
{
    // metaObject() is virtual, so the string is looked up under the class of the actual object,
    // where the vocabulary macros registered it. Plain tr() in this file uses the context of the
    // class it is written in. A derived decoder without Q_OBJECT would lose its own context.
    return metaObject()->tr(text, nullptr);
}

QString ORV_generic_request_parser::HexDumpText() const
{
    if (length == 0)
        return tr("empty packet");
    return orvtext::HexBytes(payload.data(), length);
}

QString ORV_generic_request_parser::OperandHexList() const
{
    if (length <= 1)
        return OwnTr("skipped operand");
    return orvtext::HexBytes(payload.data() + 1, static_cast<uint16_t>(length - 1));
}

QString ORV_generic_request_parser::NoOperandText() const
{
    return OwnTr("no operand");
}

bool ORV_generic_request_parser::IsValid() const
{
    return true;
}

QString ORV_generic_request_parser::GetErrorText() const
{
    return tr("not implemented");
}

// An unidentified request is dumped whole, command byte included, because no name tells the reader
// which command it was. A NoOperand row gives its fixed text without looking at the bytes after
// the command.
QString ORV_generic_request_parser::GetOperandText() const
{
    const ORV_command* command = Command();
    if (command == nullptr)
        return HexDumpText();
    switch (command->operand) {
    case ORV_command::NoOperand:
        return NoOperandText();
    case ORV_command::HexList:
    case ORV_command::OwnOperand:
        break;
    }
    return OperandHexList();
}

QString ORV_generic_request_parser::GetCommandName() const
{
    // No vocabulary at all is told apart from a vocabulary that lacks the code; an empty payload
    // counts as the latter.
    if (commands == nullptr)
        return tr("not implemented");
    const ORV_command* command = Command();
    return command != nullptr ? OwnTr(command->name) : OwnTr("Unknown command");
}

// ---- response decoders ----

ORV_generic_response_parser::ORV_generic_response_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : QObject(parent)
    , payload(CopyPayload(frame, length))
    , length(static_cast<uint16_t>(payload.size()))
{
}

// Works like the request decoder's constructor, and also keeps the answer table, which is null for
// a vocabulary without statements.
ORV_generic_response_parser::ORV_generic_response_parser(const uint8_t* frame, uint16_t length, QObject* parent,
                                                         const ORV_vocabulary& vocabulary)
    : ORV_generic_response_parser(frame, length, parent)
{
    commandCount = vocabulary.count;
    commands = vocabulary.commands;
    commandIndex = FindCommand(payload, vocabulary);
    answers = vocabulary.answers;
}

ORV_generic_response_parser::~ORV_generic_response_parser() = default;

const ORV_command* ORV_generic_response_parser::Command() const
{
    return commands != nullptr && commandIndex < commandCount ? &commands[commandIndex] : nullptr;
}

QString ORV_generic_response_parser::OwnTr(const char* text) const
{
    return metaObject()->tr(text, nullptr);
}

bool ORV_generic_response_parser::EndsWithCr() const
{
    // After the echo: an echo of 0x0D alone (a page load's, a bulb's) is no closing byte, as the module
    // command classes read it (standframe::AnswersRequest).
    return length > 1 && payload[length - 1] == 0x0D;
}

bool ORV_generic_response_parser::IsLoneQuestionMark() const
{
    return length == 1 && payload[0] == '?';
}

// Copies the request, so the caller's buffer may go afterwards. Each call replaces the earlier
// request, and a null or empty one clears it.
void ORV_generic_response_parser::TakeRequest(const uint8_t* requestPayload, uint16_t requestLength)
{
    if (requestPayload == nullptr || requestLength == 0)
        request.clear();
    else
        request.assign(requestPayload, requestPayload + requestLength);
}

// Computed anew at each call, so a request taken later changes the result. Success and data length
// both come from this one reading and cannot disagree about where the data ends.
orvanswer::Carried ORV_generic_response_parser::DataReading() const
{
    return orvanswer::CarriedData(Statement(), request.empty() ? nullptr : request.data(),
                                  static_cast<uint16_t>(request.size()), payload.data(), length);
}

uint16_t ORV_generic_response_parser::AnswerDataLength() const
{
    return DataReading().dataLength;
}

const ORV_answer_data* ORV_generic_response_parser::Statement() const
{
    // Looks up the echoed code in the answer table, not in the log's command table, so a code
    // without a log name can still have a statement.
    return answers != nullptr && length > 0 ? answers->Find(payload[0]) : nullptr;
}

bool ORV_generic_response_parser::HoldsStatedData() const
{
    // Asking Command() first keeps a code that has a statement but no log name from being judged
    // here. It also ensures that the payload has at least its first byte before the pointer below
    // steps past it.
    const ORV_answer_data* statement = Command() != nullptr ? Statement() : nullptr;
    if (statement == nullptr)
        return true;
    const uint16_t held = AnswerDataLength();
    // The needed length is asked for without a request, even when one was taken. Data beyond that
    // length is accepted.
    return held >= statement->WholeLength(nullptr, 0, payload.data() + 1, held);
}

QString ORV_generic_response_parser::HexDumpText() const
{
    return orvtext::HexBytes(payload.data(), length);
}

QString ORV_generic_response_parser::GenericAnswerText() const
{
    if (length == 0)
        return tr("empty packet");
    if (IsLoneQuestionMark())
        return tr("command not identified");
    return HexDumpText();
}

QString ORV_generic_response_parser::UnknownResponseText() const
{
    return OwnTr("unknown response: ") + GenericAnswerText();
}

QString ORV_generic_response_parser::UnknownErrorText() const
{
    return OwnTr("unknown error: ") + GenericAnswerText();
}

// The name needs no terminator: the search stops at the payload's end if there is no zero byte.
// 'N', 'A', 'B', 0, 0x0D gives "AB"; an echo alone gives an empty text.
QString ORV_generic_response_parser::ProgramNameText() const
{
    if (length <= 1)
        return QString();
    const uint8_t* begin = payload.data() + 1;
    const uint8_t* end = std::find(begin, payload.data() + length, uint8_t(0));
    return QString::fromLatin1(reinterpret_cast<const char*>(begin), static_cast<int>(end - begin));
}

QString ORV_generic_response_parser::ScaledVoltageText(const char* prefix, uint16_t index, double factor) const
{
    // Both tests are needed, since HoldsStatedData is also true for a command without a statement
    // and then says nothing about length. The index counts the echoed code as byte 0.
    if (!HoldsStatedData() || !Has(index + 1))
        return GenericAnswerText();
    return OwnTr(prefix) + QString::number(payload[index] * factor, 'f', 3) + OwnTr(" volt");
}

QString ORV_generic_response_parser::WholeHundredthsText(const char* prefix, uint16_t index, const char* unit) const
{
    // Two bytes are read, so index 1 needs three bytes in all: the echo, 12 and 5 read "12.05".
    if (!HoldsStatedData() || !Has(index + 2))
        return GenericAnswerText();
    return OwnTr(prefix) + orvtext::WholeHundredths(payload[index], payload[index + 1]) + OwnTr(unit);
}

bool ORV_generic_response_parser::IsSuccess() const
{
    if (commands == nullptr)
        return EndsWithCr();
    // An answer the log cannot identify is never a success, even one whose code a module takes and
    // states (M1's serial line mode, which the log names none for): the log says "unknown response".
    const ORV_command* command = Command();
    if (command == nullptr)
        return false;
    // A stated answer is a success exactly when the module command classes take it: closed, and
    // carrying the data its statement gives, whatever rule the row's texts follow.
    // The request's own count of entries among it (a per-channel reading), when the log was given it.
    const ORV_answer_data* statement = Statement();
    if (statement != nullptr && statement->IsStated())
        return DataReading().Whole();
    // Reached only without a stated answer, as with the boot loader's commands. An OwnSuccess row
    // yields false here, so its decoder must override IsSuccess for that code.
    switch (command->success) {
    case ORV_command::Always:
        return true;
    case ORV_command::CrRule:
        return EndsWithCr();
    case ORV_command::OwnSuccess:
        break;
    }
    return false;
}

QString ORV_generic_response_parser::GetErrorText() const
{
    // The lone '?' is singled out because UnknownResponseText would put "unknown response: "
    // before "command not identified".
    if (commands != nullptr && Command() == nullptr)
        return IsLoneQuestionMark() ? tr("command not identified") : UnknownResponseText();
    return GenericAnswerText();
}

QString ORV_generic_response_parser::GetResponseText() const
{
    if (commands == nullptr)
        return GenericAnswerText();
    const ORV_command* command = Command();
    if (command == nullptr)
        return UnknownResponseText();
    // A Text row gives its fixed sentence whatever the answer's bytes are, so the text alone
    // proves no success. OwnAnswer falls through to the generic text unless the derived decoder
    // has handled the code.
    switch (command->answer) {
    case ORV_command::Text:
        return OwnTr(command->text);
    case ORV_command::HexDump:
        return HexDumpText();
    case ORV_command::ProgramName:
        return ProgramNameText();
    case ORV_command::UnknownResponse:
        return UnknownResponseText();
    case ORV_command::OwnAnswer:
        break;
    }
    return GenericAnswerText();
}

// ---- ARM_ORV ----

ORV_ARM_ORV_request_parser::ORV_ARM_ORV_request_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_request_parser(frame, length, parent)
{
}

// Without a vocabulary, success rests only on a closing 0x0D after the first byte, and both texts
// are the generic answer text.
ORV_ARM_ORV_response_parser::ORV_ARM_ORV_response_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_response_parser(frame, length, parent)
{
}

// ---- boot loader ----

namespace {

// The context must match the request decoder's class name, under which OwnTr looks the names up.
#define BOOT_NAME(text) QT_TRANSLATE_NOOP("ORV_BootLoader_request_parser", text)
#define BOOT_TEXT(text) QT_TRANSLATE_NOOP("ORV_BootLoader_response_parser", text)

using C = ORV_command;
// Upper and lower case are different commands: 'e' erases the FLASH, 'E' resets the device. The
// OwnSuccess rows 'a', 'p' and 't' depend on their cases in
// ORV_BootLoader_response_parser::IsSuccess.
const ORV_command kBootLoaderCommands[] = {
    {'S', BOOT_NAME("Bootloader mode entry / Firmware ID request"), C::NoOperand, C::Always, C::HexDump, nullptr},
    {'a', BOOT_NAME("Address autoincrement support request"), C::NoOperand, C::OwnSuccess, C::OwnAnswer, nullptr},
    {'A', BOOT_NAME("FLASH address setup"), C::HexList, C::CrRule, C::Text, BOOT_TEXT("FLASH address is set")},
    {'b', BOOT_NAME("Upload buffer size request"), C::NoOperand, C::Always, C::OwnAnswer, nullptr},
    {'B', BOOT_NAME("Upload page to memory"), C::HexList, C::CrRule, C::Text, BOOT_TEXT("Page upload is finished")},
    {'g', BOOT_NAME("Read page from memory"), C::HexList, C::Always, C::HexDump, nullptr},
    {'e', BOOT_NAME("FLASH erase"), C::NoOperand, C::CrRule, C::Text, BOOT_TEXT("FLASH erase is finished")},
    {'E', BOOT_NAME("Device reset"), C::NoOperand, C::CrRule, C::Text, BOOT_TEXT("Device is reset")},
    {'P', BOOT_NAME("Programming mode entry"), C::NoOperand, C::CrRule, C::Text, BOOT_TEXT("Programming mode is engaged")},
    {'L', BOOT_NAME("Programming mode exit"), C::NoOperand, C::CrRule, C::Text, BOOT_TEXT("Programming mode is not engaged")},
    {'p', BOOT_NAME("Bootloader type request"), C::NoOperand, C::OwnSuccess, C::OwnAnswer, nullptr},
    {'t', BOOT_NAME("Microcontroller code request"), C::NoOperand, C::OwnSuccess, C::OwnAnswer, nullptr},
    {'T', BOOT_NAME("Device type and EEPROM rewrite flag setup"), C::HexList, C::CrRule, C::Text,
     BOOT_TEXT("Device type and EEPROM rewrite flag is set")},
    {'V', BOOT_NAME("Firmware version request"), C::NoOperand, C::Always, C::HexDump, nullptr},
    {'s', BOOT_NAME("Signature request"), C::NoOperand, C::Always, C::HexDump, nullptr},
};

#undef BOOT_NAME
#undef BOOT_TEXT

} // namespace

// No answer table is given, so each answer is judged by its row's success rule or by the decoder's
// override.
const ORV_vocabulary ORV_BootLoader_vocabulary = {kBootLoaderCommands,
                                                  static_cast<uint8_t>(std::size(kBootLoaderCommands))};

ORV_BootLoader_request_parser::ORV_BootLoader_request_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_request_parser(frame, length, parent, ORV_BootLoader_vocabulary)
{
}

ORV_BootLoader_response_parser::ORV_BootLoader_response_parser(const uint8_t* frame, uint16_t length,
                                                               QObject* parent)
    : ORV_generic_response_parser(frame, length, parent, ORV_BootLoader_vocabulary)
{
}

// The answers to 'a', 'p' and 't' carry no closing 0x0D, so they are recognised by exact length
// and value instead. An unidentified command becomes 0 and goes to the base, which reports no
// success.
bool ORV_BootLoader_response_parser::IsSuccess() const
{
    const ORV_command* command = Command();
    switch (command != nullptr ? command->code : 0) {
    case 'a':
        // '?' counts as success here: in the two-byte answer 'a', '?' it says that autoincrement
        // is not supported, unlike a single '?', which rejects the command.
        return GetLength() == 2 && (Byte(1) == 'Y' || Byte(1) == '?');
    case 'p':
        return GetLength() == 2 && Byte(1) == 'S';
    case 't':
        return GetLength() == 3 && Byte(2) == '0' && (Byte(1) == 'C' || Byte(1) == 'D');
    default:
        return ORV_generic_response_parser::IsSuccess();
    }
}

QString ORV_BootLoader_response_parser::GetErrorText() const
{
    const ORV_command* command = Command();
    switch (command != nullptr ? command->code : 0) {
    case 'B':
    case 'e':
        // The boot loader refuses to write or erase until the device type has been set.
        if (GetLength() == 2 && Byte(1) == 'N')
            return tr("device type is incorrect or not set");
        // Other refusals get the base's hex dump: 'B', 'X' reads "0x42, 0x58".
        break;
    default:
        break;
    }
    return ORV_generic_response_parser::GetErrorText();
}

QString ORV_BootLoader_response_parser::GetResponseText() const
{
    const ORV_command* command = Command();
    switch (command != nullptr ? command->code : 0) {
    case 'a':
        // No length test is needed: a missing byte reads as 0, matches neither mark and ends in
        // the parsing error text.
        if (Byte(1) == 'Y')
            return tr("Autoincrement support presents");
        if (Byte(1) == '?')
            return tr("Autoincrement support is absent");
        return QStringLiteral("data parsing error");
    case 'b': {
        // 'Y' (or another mark), then the buffer size high byte first.
        if (!Has(4))
            return GenericAnswerText();
        const QString head = Byte(1) == 'Y' ? tr("Upload buffer is available, ") : tr("Upload buffer is not available, ");
        // The shift binds tighter than the OR and works on int, so nothing is lost: 0x01, 0x00
        // gives 256 bytes, and 0xFF, 0xFF gives 65535.
        return head + QString::number(Byte(2) << 8 | Byte(3), 10) + tr(" bytes");
    }
    case 'p':
        if (!Has(2))
            return GenericAnswerText();
        if (Byte(1) == 'S')
            return tr("Serial bootloader is used");
        // The unknown type is shown as a decimal number, not as a letter: 'X' reads 88.
        return tr("Unknown bootloader type is used: ") + QString::number(Byte(1), 10);
    // Only byte 1 selects the text; the '0' expected in byte 2 is checked by IsSuccess alone.
    case 't':
        if (!Has(2))
            return GenericAnswerText();
        if (Byte(1) == 'C')
            return tr("Microcontroller code: ") + QStringLiteral("ISP");
        if (Byte(1) == 'D')
            return tr("Microcontroller code: ") + QStringLiteral("UART");
        return tr("Microcontroller code: ") + tr("unknown, ") + QString::number(Byte(1), 10);
    default:
        return ORV_generic_response_parser::GetResponseText();
    }
}
