/*
 * Turns one CAN gateway frame, request or answer, into text for the exchange log. Both decoders
 * hand the same command table to their generic bases, which find the row for the payload's first
 * byte and build the plain texts from that row's rules. The response decoder steps in where a row
 * is not enough: refusal letters are looked up in a table chosen by the command, and each row
 * marked OwnAnswer has its case in GetResponseText. The tables hold untranslated strings, which
 * are translated only when a text is asked for.
 */
#include "stand/decoders/gateway.h"

#include "stand/modules/gateway.h"

#include <algorithm>
#include <iterator>

namespace {

// The macro only marks the string for Qt's translation tools and yields it unchanged. The context
// must stay equal to the class name, because OwnTr looks the string up under the decoder's own
// class at run time.
#define GW_NAME(text) QT_TRANSLATE_NOOP("ORV_gateway_request_parser", text)
#define GW_TEXT(text) QT_TRANSLATE_NOOP("ORV_gateway_response_parser", text)

using C = ORV_command;
// Rows are found by code, case-sensitively: 'S' is the reset and 's' the signature. A Text row
// must carry a string, since the base translates it without a null check; the other rows leave it
// null. GetCommandIndex returns the row's position, so reordering rows changes that number.
const ORV_command kGatewayCommands[] = {
    {'S', GW_NAME("Device reset"), C::NoOperand, C::Always, C::ProgramName, nullptr},
    {0x01, GW_NAME("Supply voltage request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x02, GW_NAME("MOb setup"), C::HexList, C::CrRule, C::Text, GW_TEXT("MObs are set")},
    {0x05, GW_NAME("Enquee message to CAN bus"), C::HexList, C::CrRule, C::Text,
     GW_TEXT("Messages are put to a CAN bus queue")},
    {0x06, GW_NAME("CAN controller enable"), C::NoOperand, C::CrRule, C::Text, GW_TEXT("CAN controller enabled")},
    {0x07, GW_NAME("CAN controller disable"), C::NoOperand, C::CrRule, C::Text, GW_TEXT("CAN controller disabled")},
    {0x08, GW_NAME("Reinitialize CAN controller"), C::NoOperand, C::CrRule, C::Text,
     GW_TEXT("CAN controller reinitialized")},
    {0x09, GW_NAME("CAN message counter value request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x0A, GW_NAME("CAN messages request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {0x0B, GW_NAME("CAN terminator enable"), C::NoOperand, C::CrRule, C::Text, GW_TEXT("CAN terminator enabled")},
    {0x0C, GW_NAME("CAN terminator disable"), C::NoOperand, C::CrRule, C::Text, GW_TEXT("CAN terminator disabled")},
    {0x0D, GW_NAME("Unit FLASH page load"), C::HexList, C::CrRule, C::Text, GW_TEXT("Unit FLASH page loaded")},
    {0x0F, GW_NAME("CAN message transmittion"), C::HexList, C::CrRule, C::Text, GW_TEXT("CAN messages are sent")},
    {0x10, GW_NAME("Unit RAM page load"), C::HexList, C::CrRule, C::Text, GW_TEXT("Unit RAM page loaded")},
    {0x11, GW_NAME("CAN controller error request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x13, GW_NAME("CAN controller rate setup"), C::HexList, C::CrRule, C::Text,
     GW_TEXT("CAN controller parameter accepted")},
    {0x14, GW_NAME("LLS protocol enable/disable"), C::HexList, C::CrRule, C::Text, GW_TEXT("LLS protocol status is set")},
    {0x15, GW_NAME("Read unit NodeID"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {0x16, GW_NAME("Enable LLS, Read unit NodeID, Disable LLS"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {0x17, GW_NAME("Client SDO enable/disable"), C::HexList, C::CrRule, C::Text, GW_TEXT("Client SDO status is set")},
    {0x18, GW_NAME("Unit OD read through SDO"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {0x19, GW_NAME("Unit OD write through SDO"), C::HexList, C::CrRule, C::Text,
     GW_TEXT("Unit OD write through SDO finished")},
    {0x1A, GW_NAME("Wait for unit CAN response"), C::NoOperand, C::CrRule, C::Text, GW_TEXT("Unit CAN response detected")},
    {0x21, GW_NAME("CAN controller enable/disable"), C::HexList, C::CrRule, C::Text,
     GW_TEXT("CAN controller status is set")},
    {0x22, GW_NAME("CAN terminator enable/disable"), C::HexList, C::CrRule, C::Text,
     GW_TEXT("CAN terminator status is set")},
    {'N', GW_NAME("Program name request"), C::NoOperand, C::CrRule, C::ProgramName, nullptr},
    {'V', GW_NAME("Firmware version request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {'s', GW_NAME("Signature request"), C::NoOperand, C::Always, C::HexDump, nullptr},
};

// With an answer table attached, the statement decides success wherever an answer is stated, and
// the row's Always or CrRule counts only for the rest. The row count must fit in a uint8_t.
const ORV_vocabulary kGatewayVocabulary = {kGatewayCommands, static_cast<uint8_t>(std::size(kGatewayCommands)),
                                            &orvanswer::kGateway};

// The gateway answers a refused CAN command with a letter in byte 1 that says why.
struct RefusalMark
{
    uint8_t mark;
    const char* text;
};

// The letters mean different things to different commands, hence one table each: 'E' is a quantity
// error here, an incorrect MOb when queueing and a write error in a page load. Case matters too,
// as 'I' is the ID and 'i' the IDE.
const RefusalMark kMobSetupRefusals[] = {
    {'E', GW_TEXT("MOb quantity error")}, {'H', GW_TEXT("Handle error")}, {'I', GW_TEXT("ID error")},
    {'c', GW_TEXT("cmd error")},          {'d', GW_TEXT("dlc error")},    {'i', GW_TEXT("IDE error")},
    {'r', GW_TEXT("rtr error")},
};

const RefusalMark kQueueRefusals[] = {
    {'E', GW_TEXT("Incorrect MOb")},
    {'H', GW_TEXT("Handle error")},
    {'I', GW_TEXT("ID error")},
    {'N', GW_TEXT("CAN-controller not active")},
    {'d', GW_TEXT("dlc error")},
    {'r', GW_TEXT("rtr error")},
};

// Sending straight to the bus can also time out, which queueing cannot.
const RefusalMark kTransmitRefusals[] = {
    {'E', GW_TEXT("Incorrect MOb")},
    {'H', GW_TEXT("Handle error")},
    {'I', GW_TEXT("ID error")},
    {'N', GW_TEXT("CAN-controller not active")},
    {'T', GW_TEXT("Timeout")},
    {'d', GW_TEXT("dlc error")},
    {'r', GW_TEXT("rtr error")},
};

// Serves both page loads, FLASH (0x0D) and RAM (0x10).
const RefusalMark kPageLoadRefusals[] = {
    {'E', GW_TEXT("Page write error")},
    {'T', GW_TEXT("No response trom the unit")},
    {'V', GW_TEXT("Data verification failed")},
};

// Taking the array by reference lets the compiler deduce its size, so a table can grow without a
// separate count. The result is the untranslated string, or null for a letter the table lacks.
template <size_t N>
const char* FindRefusal(const RefusalMark (&marks)[N], uint8_t mark)
{
    const auto found = std::find_if(std::begin(marks), std::end(marks),
                                    [mark](const RefusalMark& row) { return row.mark == mark; });
    return found != std::end(marks) ? found->text : nullptr;
}

} // namespace

const ORV_vocabulary& ORV_GatewayVocabulary()
{
    return kGatewayVocabulary;
}

ORV_gateway_request_parser::ORV_gateway_request_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_request_parser(frame, length, parent, kGatewayVocabulary)
{
}

ORV_gateway_response_parser::ORV_gateway_response_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_response_parser(frame, length, parent, kGatewayVocabulary)
{
}

// Reads through Byte and GetLength, so a start at or past the end gives an empty text. For the
// answer 0x18, 0x02, 0x0A, 0x0D, HexFrom(1) gives "0x02, 0x0a, 0x0d".
QString ORV_gateway_response_parser::HexFrom(uint16_t first) const
{
    QString text;
    for (uint16_t i = first; i < GetLength(); ++i) {
        if (i > first)
            text += QLatin1String(", ");
        text += orvtext::HexByte(Byte(i));
    }
    return text;
}

QString ORV_gateway_response_parser::GetErrorText() const
{
    const ORV_command* command = Command();
    // 0 stands for an unidentified command. No row uses it as a code, so such an answer goes on to
    // the base class.
    const uint8_t code = command != nullptr ? command->code : 0;
    const bool pageLoad = code == 0x0D || code == 0x10;
    if (code != 0x02 && code != 0x05 && code != 0x0F && !pageLoad)
        return ORV_generic_response_parser::GetErrorText();
    // Without a reason byte there is nothing to look up: show the answer as it came.
    if (!Has(2))
        return GenericAnswerText();

    // The reason letter is read from the gateway's letter answer alone, [code, letter] and nothing more
    // (orvanswer::IsLetterAnswer): the same letter in an answer with more after it names no reason.
    const bool letterAnswer = GetLength() == 2 && Byte(1) != 0x0D;
    // For example, [0x02, 'c'] reads "cmd error", while [0x02, 'c', 0x0D] has three bytes, skips
    // the lookup and ends as "unknown error: 0x02, 0x63, 0x0d".
    const uint8_t mark = Byte(1);
    const char* refusal = !letterAnswer ? nullptr
                          : code == 0x02 ? FindRefusal(kMobSetupRefusals, mark)
                          : code == 0x05 ? FindRefusal(kQueueRefusals, mark)
                          : code == 0x0F ? FindRefusal(kTransmitRefusals, mark)
                                         : FindRefusal(kPageLoadRefusals, mark);
    if (refusal != nullptr)
        return OwnTr(refusal);
    // A page load failing for a reason the gateway has no letter for is still a load failure.
    if (pageLoad)
        return tr("Data load error: ") + GenericAnswerText();
    return UnknownErrorText();
}

QString ORV_gateway_response_parser::GetResponseText() const
{
    const ORV_command* command = Command();
    switch (command != nullptr ? command->code : 0) {
    case 0x01:
        // Byte 1 counts steps of 0.02 volt: 250 reads "supply voltage is 5.000 volt".
        return ScaledVoltageText(GW_TEXT("supply voltage is "), 1, 0.02);
    case 0x09:
        // The check must come before Byte(1), which returns 0 past the end: a cut-off answer would
        // otherwise read as an empty queue.
        if (!HoldsStatedData())
            return GenericAnswerText();
        return QString::number(Byte(1), 10) + tr(" MObs in a queue");
    case 0x11: {
        if (!HoldsStatedData())
            return GenericAnswerText();
        // The gateway packs its error-passive and bus-off flags into the receiver counter's byte.
        QString text = tr("CAN transmitter errors: ") + QString::number(Byte(1), 10) + tr(", CAN receiver errors: ") +
                       QString::number(Byte(2), 10);
        // The two flags are tested independently, so a byte with both low bits set adds both
        // texts.
        if (Byte(2) & 0x01)
            text += tr(", ERRP flag");
        if (Byte(2) & 0x02)
            text += tr(", BOFF flag");
        return text;
    }
    // The combined command 0x16 answers with the NodeID in the same place as the plain read 0x15,
    // so they share one text.
    case 0x15:
    case 0x16:
        if (!HoldsStatedData())
            return GenericAnswerText();
        return tr("Unit NodeID = ") + orvtext::HexByte(Byte(1));
    case 0x18:
        if (!Has(2))
            return OwnTr("skipped operand");
        // Listed as it came: the count byte, the data and the closing 0x0D.
        return tr("Unit OD read through SDO finished: ") + HexFrom(1);
    default:
        return ORV_generic_response_parser::GetResponseText();
    }
}
