/*
 * Turns the frames exchanged with the power supply controller into log text. Requests for several
 * channels are unpacked into a channel list or into channel and value records, using the layout
 * helpers of T_M2_PowerSupply, so the log splits a frame as the module code does. Answers with
 * readings pass through ReadingKind, which picks the quantity from the command code, and
 * ChannelValue, which formats it. Command 0x04 has its own success rule and error text, since its
 * answer comes from the supply unit itself.
 */
#include "stand/decoders/powersupply.h"

#include "stand/modules/powersupply.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// Request and answer texts live in separate translation contexts, named after the two parser
// classes. A text used on both sides, such as " volt", is therefore two catalogue entries.
#define PSU_NAME(text) QT_TRANSLATE_NOOP("ORV_PowerSupply_request_parser", text)
#define PSU_TEXT(text) QT_TRANSLATE_NOOP("ORV_PowerSupply_response_parser", text)

using C = ORV_command;
using PS = T_M2_PowerSupply;
// Codes named through PS are shared with the module code, and the switches below use the same
// names, so a changed value carries through. Two rows must not end up with the same code.
const ORV_command kPowerSupplyCommands[] = {
    {'S', PSU_NAME("Device reset"), C::NoOperand, C::Always, C::ProgramName, nullptr},
    {0x01, PSU_NAME("Supply voltage request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x02, PSU_NAME("Power supply channel switch"), C::HexList, C::CrRule, C::Text, PSU_TEXT("PSU channel is switched")},
    {0x03, PSU_NAME("Turn off all the power channels"), C::NoOperand, C::CrRule, C::Text,
     PSU_TEXT("All the power channels are turned off")},
    // Passed through to the supply unit itself; its answer is the unit's own, so it is shown raw.
    {0x04, PSU_NAME("PSU command"), C::HexList, C::OwnSuccess, C::UnknownResponse, nullptr},
    {0x05, PSU_NAME("PSU enable"), C::NoOperand, C::CrRule, C::Text, PSU_TEXT("PSU is enabled")},
    {0x06, PSU_NAME("PSU disable"), C::NoOperand, C::CrRule, C::Text, PSU_TEXT("PSU is disabled")},
    {0x07, PSU_NAME("Read voltage"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x08, PSU_NAME("Read current"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x09, PSU_NAME("Read power"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x0A, PSU_NAME("Set voltage"), C::HexList, C::CrRule, C::Text, PSU_TEXT("Voltage is set")},
    {0x0B, PSU_NAME("Set current limit"), C::HexList, C::CrRule, C::Text, PSU_TEXT("Current limit is set")},
    {0x0C, PSU_NAME("Set power limit"), C::HexList, C::CrRule, C::Text, PSU_TEXT("Power limit is set")},
    {PS::BdmSupplySwitch, PSU_NAME("BDM controller enable/disable"), C::HexList, C::CrRule, C::Text,
     PSU_TEXT("BDM controller status is set")},
    {0x10, PSU_NAME("Enable PSU channel (0 volt output)"), C::HexList, C::CrRule, C::Text,
     PSU_TEXT("PSU channel is enabled")},
    {0x11, PSU_NAME("Disable PSU channel (0 volt output)"), C::HexList, C::CrRule, C::Text,
     PSU_TEXT("PSU channel is disabled")},
    {0x12, PSU_NAME("Set PSU channel voltage"), C::HexList, C::CrRule, C::Text, PSU_TEXT("PSU channel voltage is set")},
    {0x13, PSU_NAME("Set PSU channel current limit"), C::HexList, C::CrRule, C::Text,
     PSU_TEXT("PSU channel current limit is set")},
    {0x14, PSU_NAME("Set PSU channel power limit"), C::HexList, C::CrRule, C::Text,
     PSU_TEXT("PSU channel power limit is set")},
    {0x15, PSU_NAME("Read PSU channel voltage"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {0x16, PSU_NAME("Read PSU channel current"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {0x17, PSU_NAME("Read PSU channel power"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {PS::SwitchOn, PSU_NAME("Enable multiple PSU channels (0 volt output)"), C::OwnOperand, C::CrRule, C::Text,
     PSU_TEXT("PSU channels are enabled")},
    {PS::SwitchOff, PSU_NAME("Disable multiple PSU channels (0 volt output)"), C::OwnOperand, C::CrRule, C::Text,
     PSU_TEXT("PSU channels are disabled")},
    {PS::SetVoltages, PSU_NAME("Set multiple PSU channels voltage"), C::OwnOperand, C::CrRule, C::Text,
     PSU_TEXT("PSU channels voltage is set")},
    {PS::SetCurrentLimits, PSU_NAME("Set multiple PSU channels current limit"), C::OwnOperand, C::CrRule, C::Text,
     PSU_TEXT("PSU channels current limit is set")},
    {PS::SetPowerLimits, PSU_NAME("Set multiple PSU channels power limit"), C::OwnOperand, C::CrRule, C::Text,
     PSU_TEXT("PSU channels power limit is set")},
    {PS::ReadVoltages, PSU_NAME("Read multiple PSU channel voltage"), C::OwnOperand, C::CrRule, C::OwnAnswer, nullptr},
    {PS::ReadCurrents, PSU_NAME("Read multiple PSU channel current"), C::OwnOperand, C::CrRule, C::OwnAnswer, nullptr},
    {PS::ReadPowers, PSU_NAME("Read multiple PSU channel power"), C::OwnOperand, C::CrRule, C::OwnAnswer, nullptr},
    {'N', PSU_NAME("Program name request"), C::NoOperand, C::CrRule, C::ProgramName, nullptr},
    {'V', PSU_NAME("Firmware version request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {'s', PSU_NAME("Signature request"), C::NoOperand, C::Always, C::HexDump, nullptr},
};

const ORV_vocabulary kPowerSupplyVocabulary = {kPowerSupplyCommands,
                                               static_cast<uint8_t>(std::size(kPowerSupplyCommands)),
                                               &orvanswer::kPowerSupply};

using Kind = PS::Kind;

// A channel value as the program reads the supply's two bytes (watts in tenths, volts and amperes in
// hundredths), with the decimals of its steps: the log shows what the program took.
QString ChannelValue(Kind kind, uint8_t whole, uint8_t steps)
{
    // The scale comes from PS, so a change there reaches the log too. A total of 1205 hundredths
    // prints as 12.05, and 57 tenths as 5.7.
    const int perUnit = PS::StepsPerUnit(kind);
    const int value = PS::Steps(kind, whole, steps);
    // Only two scales are provided for: tenths take one decimal and anything else two. A quantity
    // in thousandths would need its own case, or 1.005 would print as 1.05.
    const int decimals = perUnit == 10 ? 1 : 2;
    // The fraction is padded with zeros to its full width; without that, 12.05 would read as 12.5.
    // The split into quotient and remainder relies on the value not being negative.
    return QString::number(value / perUnit) + QLatin1Char('.') +
           QStringLiteral("%1").arg(value % perUnit, decimals, 10, QLatin1Char('0'));
}

// The kind of value a reading command answers with.
Kind ReadingKind(uint8_t code)
{
    // Each quantity has three reading commands: one without a channel, one for a single channel
    // and one for several. All three must give the same kind, as it decides both how the two bytes
    // are combined and how many decimals are shown.
    switch (code) {
    case 0x09:
    case 0x17:
    case PS::ReadPowers:
        return Kind::Power;
    case 0x08:
    case 0x16:
    case PS::ReadCurrents:
        // Measured currents use the same kind, and so the same scale, as the current limits on the
        // request side.
        return Kind::CurrentLimit;
    // 0x07, 0x15 and ReadVoltages arrive here. So would a newly added reading command, which would
    // be shown on the voltage scale until it gets a case.
    default:
        return Kind::Voltage;
    }
}

} // namespace

const ORV_vocabulary& ORV_PowerSupplyVocabulary()
{
    return kPowerSupplyVocabulary;
}

// ---- requests ----

ORV_PowerSupply_request_parser::ORV_PowerSupply_request_parser(const uint8_t* frame, uint16_t length,
                                                               QObject* parent)
    : ORV_generic_request_parser(frame, length, parent, kPowerSupplyVocabulary)
{
}

// Reads the count in byte 1 without a check of its own; GetOperandText makes sure of two bytes
// before it calls either user of this head.
QString ORV_PowerSupply_request_parser::ChannelHead() const
{
    return tr("channels: ") + QString::number(Byte(1), 10) + QLatin1String("; ");
}

QString ORV_PowerSupply_request_parser::ChannelList() const
{
    // Every byte after the count is a channel: the supply reads as many as the count says, but the
    // log shows what was actually sent.
    QStringList channels;
    // A request with count 2 and channels 1 and 3 gives "channels: 2; CH1, CH3". If the count
    // disagrees with the bytes that follow, both stay visible; with no channel bytes, only the
    // head is printed.
    for (uint16_t i = PS::kFirstEntry; i < GetLength(); ++i)
        channels << tr("CH") + QString::number(Byte(i), 10);
    return ChannelHead() + channels.join(QLatin1String(", "));
}

// A null unit selects records with one plain value byte; otherwise the value is a byte pair
// formatted by kind. The kind travels as an int and is cast back, and it has no effect when unit
// is null.
QString ORV_PowerSupply_request_parser::ChannelRecords(const char* unit, int kind) const
{
    // Only records that the request holds whole are shown, however many the count claims.
    const uint8_t code = Byte(0);
    // If the count says 3 but only two whole records arrived, two are listed under a head that
    // still says 3. This limit also keeps the reads of the channel and value bytes inside the
    // frame.
    const int shown = std::min<int>(Byte(1), PS::EntriesHeld(code, GetLength()));
    QStringList records;
    for (int k = 0; k < shown; ++k) {
        const uint16_t at = static_cast<uint16_t>(PS::EntryAt(code, k));
        const QString channel = tr("CH") + QString::number(Byte(at), 10);
        if (unit != nullptr)
            records << channel + QLatin1String(" - ") + ChannelValue(Kind(kind), Byte(at + 1), Byte(at + 2)) +
                           OwnTr(unit);
        else
            records << channel + QLatin1String(": ") + QString::number(Byte(at + 1), 10);
    }
    return ChannelHead() + records.join(QLatin1String(", "));
}

QString ORV_PowerSupply_request_parser::GetOperandText() const
{
    const ORV_command* command = Command();
    // This filter has to come first: the default branch below prints a channel list, so a command
    // with a plain operand would otherwise be shown as channels. The null test also protects the
    // later uses of the row.
    if (command == nullptr || command->operand != ORV_command::OwnOperand)
        return ORV_generic_request_parser::GetOperandText();
    if (!Has(2))
        return OwnTr("skipped operand");
    switch (command->code) {
    case PS::SetVoltages:
        // The unit is marked in the request parser's context, because it is this class that
        // translates it.
        return ChannelRecords(QT_TRANSLATE_NOOP("ORV_PowerSupply_request_parser", " volt"), Kind::Voltage);
    case PS::SetCurrentLimits:
        return ChannelRecords(QT_TRANSLATE_NOOP("ORV_PowerSupply_request_parser", " amps"), Kind::CurrentLimit);
    case PS::SetPowerLimits:
        // A power limit is set in whole watts; the record's third byte is unused.
        return ChannelRecords(nullptr, Kind::Power);
    // Reached by the switch-on, switch-off and three multi-channel reading commands, whose operand
    // is just a count followed by channel numbers.
    default:
        return ChannelList();
    }
}

// ---- answers ----

ORV_PowerSupply_response_parser::ORV_PowerSupply_response_parser(const uint8_t* frame, uint16_t length,
                                                                 QObject* parent)
    : ORV_generic_response_parser(frame, length, parent, kPowerSupplyVocabulary)
{
}

// Must stay in step with GetErrorText: an answer to 0x04 fails in one case only, and the error
// text names that case. An answer of fewer than two bytes counts as a success here, since it
// cannot carry the mark.
bool ORV_PowerSupply_response_parser::IsSuccess() const
{
    const ORV_command* command = Command();
    if (command != nullptr && command->code == 0x04) {
        // The controller relays the supply unit's own answer, which keeps no closing rule; it marks
        // only a unit that did not answer, with an 'E' in byte 1.
        return !(Has(2) && Byte(1) == 'E');
    }
    return ORV_generic_response_parser::IsSuccess();
}

QString ORV_PowerSupply_response_parser::GetErrorText() const
{
    const ORV_command* command = Command();
    if (command != nullptr && command->code == 0x04)
        return tr("no response from the PSU");
    return ORV_generic_response_parser::GetErrorText();
}

// Formats a single reading from bytes 1 and 2. The kind is taken from the command code in byte 0,
// so prefix and unit must be chosen by the caller to suit the same command.
QString ORV_PowerSupply_response_parser::ReadingText(const char* prefix, const char* unit) const
{
    if (!HoldsStatedData())
        return GenericAnswerText();
    return OwnTr(prefix) + ChannelValue(ReadingKind(Byte(0)), Byte(1), Byte(2)) + OwnTr(unit);
}

QString ORV_PowerSupply_response_parser::ReadingList(const char* prefix, const char* unit) const
{
    const QString head = OwnTr(prefix);
    // Unlike ReadingText, a list without its data is logged as the bare prefix, not as the generic
    // answer text.
    if (!HoldsStatedData())
        return head;
    // Values come in pairs (whole part, steps) from byte 1 on; the closing 0x0D is no part of one.
    const uint16_t pairs = static_cast<uint16_t>(AnswerDataLength() / 2);
    // One kind serves the whole list, as a command reads a single quantity. The halving above
    // drops an unpaired last byte: five data bytes give two readings.
    const Kind kind = ReadingKind(Byte(0));
    QStringList readings;
    // Pair k sits in bytes 2k + 1 and 2k + 2, after the command code; the second reading is
    // therefore in bytes 3 and 4. The answer carries no channel numbers here, so readings are
    // listed in the order received.
    for (uint16_t k = 0; k < pairs; ++k)
        readings << ChannelValue(kind, Byte(2 * k + 1), Byte(2 * k + 2)) + OwnTr(unit);
    return head + readings.join(QLatin1String(", "));
}

QString ORV_PowerSupply_response_parser::GetResponseText() const
{
    const ORV_command* command = Command();
    // Each case pairs a prefix and unit with a command, while the scale is chosen separately in
    // ReadingKind. A new reading command has to be added in both places, or its unit and its
    // decimals may not match.
    switch (command != nullptr ? command->code : 0) {
    case 0x01:
        // The controller's own supply voltage goes through the scaling helper with a factor of
        // 0.02, so ReadingKind and ChannelValue play no part in it.
        return ScaledVoltageText(PSU_TEXT("supply voltage is "), 1, 0.02);
    case 0x07:
        return ReadingText(PSU_TEXT("current voltage is "), PSU_TEXT(" volt"));
    case 0x08:
        return ReadingText(PSU_TEXT("current limit is "), PSU_TEXT(" amps"));
    case 0x09:
        return ReadingText(PSU_TEXT("current power is "), PSU_TEXT(" watt"));
    case 0x15:
        return ReadingText(PSU_TEXT("PSU channel voltage is "), PSU_TEXT(" volt"));
    case 0x16:
        return ReadingText(PSU_TEXT("PSU channel current limit is "), PSU_TEXT(" amps"));
    case 0x17:
        return ReadingText(PSU_TEXT("PSU channel power is "), PSU_TEXT(" watt"));
    case PS::ReadVoltages:
        return ReadingList(PSU_TEXT("Requested PSU channels voltages are: "), PSU_TEXT(" volt"));
    case PS::ReadCurrents:
        return ReadingList(PSU_TEXT("Requested PSU channels current are: "), PSU_TEXT(" amps"));
    case PS::ReadPowers:
        return ReadingList(PSU_TEXT("Requested PSU channels power are: "), PSU_TEXT(" watt"));
    default:
        return ORV_generic_response_parser::GetResponseText();
    }
}
