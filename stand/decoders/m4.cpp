/*
 * Turns the frames exchanged with M4 into log text. Requests need nothing beyond the generic
 * parser and this module's command table. On the answer side, the two fixed channels are scaled to
 * volts, the general ADC request is shown as a raw byte, and the remaining answers go to the base
 * class.
 */
#include "stand/decoders/m4.h"

#include <iterator>

namespace {

#define M4_NAME(text) QT_TRANSLATE_NOOP("ORV_ReleSupply_request_parser", text)
#define M4_TEXT(text) QT_TRANSLATE_NOOP("ORV_ReleSupply_response_parser", text)

using C = ORV_command;
const ORV_command kM4Commands[] = {
    {'S', M4_NAME("Device reset"), C::NoOperand, C::Always, C::ProgramName, nullptr},
    {0x01, M4_NAME("Channel 0 voltage request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x02, M4_NAME("Channel 1 voltage request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x03, M4_NAME("Fan enable"), C::NoOperand, C::CrRule, C::Text, M4_TEXT("Fan enabled")},
    {0x04, M4_NAME("Fan disable"), C::NoOperand, C::CrRule, C::Text, M4_TEXT("Fan disabled")},
    {0x05, M4_NAME("SYNC_LOAD setup"), C::NoOperand, C::CrRule, C::Text, M4_TEXT("SYNC_LOAD is set")},
    {0x06, M4_NAME("SYNC_PS setup"), C::NoOperand, C::CrRule, C::Text, M4_TEXT("SYNC_PS is set")},
    {0x07, M4_NAME("Data transmittion through SPI"), C::HexList, C::CrRule, C::Text, M4_TEXT("SPI data are sent")},
    {0x08, M4_NAME("Data transmittion through SPI with SYNC_LOAD"), C::HexList, C::CrRule, C::Text,
     M4_TEXT("SPI data are sent with SYNC_LOAD set")},
    {0x09, M4_NAME("Data transmittion through SPI with SYNC_PS"), C::HexList, C::CrRule, C::Text,
     M4_TEXT("SPI data are sent with SYNC_PS set")},
    {0x10, M4_NAME("ADC channel value request"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {0x11, M4_NAME("Fan enable/disable"), C::HexList, C::CrRule, C::Text, M4_TEXT("Fan status is set")},
    {0x12, M4_NAME("SYNC_LOAD or SYNC_PS setup"), C::HexList, C::CrRule, C::Text, M4_TEXT("SYNC_LOAD or SYNC_PS is set")},
    {0x13, M4_NAME("Data transmittion through SPI with SYNC_LOAD or SYNC_PS"), C::HexList, C::CrRule, C::Text,
     M4_TEXT("SPI data are sent with SYNC_PS or SYNC_LOAD set")},
    {'N', M4_NAME("Program name request"), C::NoOperand, C::CrRule, C::ProgramName, nullptr},
    {'V', M4_NAME("Firmware version request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {'s', M4_NAME("Signature request"), C::NoOperand, C::Always, C::HexDump, nullptr},
};

// The codes are hexadecimal and jump from 0x09 to 0x10, so 0x0A to 0x0F have no row. As in the
// other tables, the eight-bit count allows at most 255 rows.
const ORV_vocabulary kM4Vocabulary = {kM4Commands, static_cast<uint8_t>(std::size(kM4Commands)), &orvanswer::kM4};

// Volts per ADC step: the two measured channels sit behind different dividers.
constexpr double kChannel0VoltsPerStep = 0.03;
// The same ADC value means different voltages on the two channels: 100 steps are 3 V on channel 0
// and 5 V on channel 1. Swapping the factors would still give believable log lines.
constexpr double kChannel1VoltsPerStep = 0.05;

} // namespace

const ORV_vocabulary& ORV_ReleSupplyVocabulary()
{
    return kM4Vocabulary;
}

// No GetOperandText override is needed while the rows are all NoOperand or HexList. A row marked
// OwnOperand would call for one, as in the M1 decoder.
ORV_ReleSupply_request_parser::ORV_ReleSupply_request_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_request_parser(frame, length, parent, kM4Vocabulary)
{
}

ORV_ReleSupply_response_parser::ORV_ReleSupply_response_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_response_parser(frame, length, parent, kM4Vocabulary)
{
}

QString ORV_ReleSupply_response_parser::GetResponseText() const
{
    const ORV_command* command = Command();
    // Code 0 has no row in the table, so a frame with an unknown command reaches the default
    // branch.
    switch (command != nullptr ? command->code : 0) {
    case 0x01:
        return ScaledVoltageText(M4_TEXT("channel 0 voltage is "), 1, kChannel0VoltsPerStep);
    case 0x02:
        return ScaledVoltageText(M4_TEXT("channel 1 voltage is "), 1, kChannel1VoltsPerStep);
    case 0x10:
        // Byte 1 may be read only once the answer is known to hold its data. The value stays in
        // hex because neither of the two channel factors is applied to this command.
        if (!HoldsStatedData())
            return GenericAnswerText();
        return tr("ADC channel value is ") + orvtext::HexByte(Byte(1));
    default:
        return ORV_generic_response_parser::GetResponseText();
    }
}
