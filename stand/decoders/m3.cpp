/*
 * Turns the frames exchanged with M3 into log text, on the same plan as the M1 decoder: a command
 * table wrapped in a vocabulary, which both parsers pass to their generic bases. The request side
 * words the fan state and the grounding mode itself, and the answer side words the two voltage
 * readings and the PWM parameters. Whatever has no case here goes to the base class. Operand and
 * answer bytes are read only after a length or content check, and a frame that fails it gets a
 * substitute text.
 */
#include "stand/decoders/m3.h"

#include <iterator>

namespace {

#define M3_NAME(text) QT_TRANSLATE_NOOP("ORV_BHUMRASupply_request_parser", text)
#define M3_TEXT(text) QT_TRANSLATE_NOOP("ORV_BHUMRASupply_response_parser", text)

using C = ORV_command;
const ORV_command kM3Commands[] = {
    {'S', M3_NAME("Device reset"), C::NoOperand, C::Always, C::ProgramName, nullptr},
    {0x01, M3_NAME("Channel voltage request with an optional load disconnection"), C::HexList, C::CrRule,
     C::OwnAnswer, nullptr},
    {0x02, M3_NAME("Fan enable/disable"), C::OwnOperand, C::CrRule, C::Text, M3_TEXT("Fan status is set")},
    // The grounding is confirmed by the closing 0x0D alone; there is nothing to say about it.
    {0x03, M3_NAME("GNDA/GND_BGLIM grounding through a 1.5kOhm resistor"), C::OwnOperand, C::CrRule, C::Text, ""},
    {0x04, M3_NAME("Reset devices under control"), C::NoOperand, C::CrRule, C::Text,
     M3_TEXT("Devices under control are reset")},
    {0x05, M3_NAME("Data transmittion through SPI with CS provided"), C::HexList, C::CrRule, C::Text,
     M3_TEXT("SPI data are sent")},
    {0x06, M3_NAME("PWM parameters request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x07, M3_NAME("Average channel voltage request with an optional load disconnection"), C::OwnOperand, C::CrRule,
     C::OwnAnswer, nullptr},
    {'N', M3_NAME("Program name request"), C::NoOperand, C::CrRule, C::ProgramName, nullptr},
    {'V', M3_NAME("Firmware version request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {'s', M3_NAME("Signature request"), C::NoOperand, C::Always, C::HexDump, nullptr},
};

// The OwnOperand rows are 0x02, 0x03 and 0x07, and the OwnAnswer rows are 0x01, 0x06 and 0x07.
// Each has its case in the override below, and the two must be changed together. The count is held
// in eight bits, which limits the table to 255 rows.
const ORV_vocabulary kM3Vocabulary = {kM3Commands, static_cast<uint8_t>(std::size(kM3Commands)), &orvanswer::kM3};

// Grounding modes by number: bit 0 grounds GNDA, bit 1 adds GND_BHESP to it; without bit 0 only
// GND_BHESP is grounded.
const char* const kGroundings[] = {
    "GND_BHESP <-> GND",
    "GNDA <-> GND",
    "GND_BHESP <-> GND",
    "GNDA <-> GND <-> GND_BHESP",
};

} // namespace

const ORV_vocabulary& ORV_BHUMRASupplyVocabulary()
{
    return kM3Vocabulary;
}

// ---- requests ----

ORV_BHUMRASupply_request_parser::ORV_BHUMRASupply_request_parser(const uint8_t* frame, uint16_t length,
                                                                 QObject* parent)
    : ORV_generic_request_parser(frame, length, parent, kM3Vocabulary)
{
}

QString ORV_BHUMRASupply_request_parser::FanStateText() const
{
    if (!Has(2))
        return OwnTr("skipped operand");
    switch (Byte(1)) {
    case 0:
        return tr("Disable");
    case 1:
        return tr("Enable");
    // A value other than 0 or 1 is shown with the frame's bytes instead of being taken as "on", so
    // the log keeps what was sent.
    default:
        return tr("unknown state: ") + HexDumpText();
    }
}

QString ORV_BHUMRASupply_request_parser::GroundingText() const
{
    if (!Has(2))
        return OwnTr("skipped operand");
    const uint8_t grounding = Byte(1);
    // Modes 0 to 3 index the table directly. The check must come before the lookup, as the operand
    // byte can be as high as 255.
    if (grounding >= std::size(kGroundings))
        return tr("unknown connecion: ") + HexDumpText();
    return QString::fromLatin1(kGroundings[grounding]);
}

QString ORV_BHUMRASupply_request_parser::GetOperandText() const
{
    const ORV_command* command = Command();
    // No row has code 0, so it can stand for an unknown command and lead to the default branch.
    switch (command != nullptr ? command->code : 0) {
    case 0x02:
        return FanStateText();
    case 0x03:
        return GroundingText();
    // There is no length check here, because the dump reads no particular operand byte.
    case 0x07:
        // Shown with its command byte, unlike its twin 0x01.
        return HexDumpText();
    default:
        return ORV_generic_request_parser::GetOperandText();
    }
}

// ---- answers ----

ORV_BHUMRASupply_response_parser::ORV_BHUMRASupply_response_parser(const uint8_t* frame, uint16_t length,
                                                                   QObject* parent)
    : ORV_generic_response_parser(frame, length, parent, kM3Vocabulary)
{
}

QString ORV_BHUMRASupply_response_parser::GetResponseText() const
{
    const ORV_command* command = Command();
    switch (command != nullptr ? command->code : 0) {
    case 0x01:
        if (!HoldsStatedData())
            return GenericAnswerText();
        // The reading is logged as the raw ADC byte in hex; no conversion to volts is made for
        // this module.
        return tr("Supply voltage ADC value is ") + orvtext::HexByte(Byte(1));
    case 0x07:
        if (!HoldsStatedData())
            return GenericAnswerText();
        return tr("Supply voltage ADC average value is ") + orvtext::HexByte(Byte(1));
    case 0x06: {
        if (!HoldsStatedData())
            return GenericAnswerText();
        // The frequency comes as two 7-bit parts, high part first; they are or-ed, not added, so a
        // low part with its top bit set overlaps the high part.
        const int frequency = Byte(1) << 7 | Byte(2);
        // With 0x03 and 0x10 in bytes 1 and 2, the frequency is 3 * 128 + 16 = 400 Hz. With 0x01
        // and 0x80 both parts set the same bit, giving 128 and not 256. The duty cycle is byte 3
        // printed as it comes, in decimal and without a unit.
        return tr("PWM frequency: ") + QString::number(frequency, 10) + tr(" Hz") + QLatin1String(", ") +
               tr("duty cycle: ") + QString::number(Byte(3), 10);
    }
    default:
        return ORV_generic_response_parser::GetResponseText();
    }
}
