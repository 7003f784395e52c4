/*
 * Turns the frames exchanged with M1 into readable log text. One table gives each command code its
 * name, operand form, success rule and answer form, and both parsers pass the vocabulary built on
 * it to their generic bases. Command() then gives an override the table row for its frame, or null
 * when there is none. The overrides handle only the rows marked OwnOperand or OwnAnswer and leave
 * the rest to the base class, so a new row with either mark also needs a case in the matching
 * override.
 */
#include "stand/decoders/m1.h"

#include "stand/modules/gateway.h"

#include <iterator>

namespace {

// QT_TRANSLATE_NOOP only marks a literal for the translation tools and leaves it as a plain
// string, so the tables hold untranslated source text. That text is also the catalogue key:
// rewording it, or changing the context name, loses the existing translation until the catalogue
// is updated.
#define M1_NAME(text) QT_TRANSLATE_NOOP("ORV_ARMSupply_request_parser", text)
#define M1_TEXT(text) QT_TRANSLATE_NOOP("ORV_ARMSupply_response_parser", text)

using C = ORV_command;
// M1 closes even its reset answer with 0x0D, so only the signature is taken as is.
const ORV_command kM1Commands[] = {
    {'S', M1_NAME("Device reset"), C::NoOperand, C::CrRule, C::ProgramName, nullptr},
    {0x01, M1_NAME("Power connection setup"), C::OwnOperand, C::CrRule, C::Text, M1_TEXT("Power connection is set")},
    {0x02, M1_NAME("Data transmittion through SPI with SYNC"), C::HexList, C::CrRule, C::Text,
     M1_TEXT("SPI data packets are sent with SYNC set")},
    {0x03, M1_NAME("DPS setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("DPS setup accepted")},
    {0x04, M1_NAME("UART4 rate setup and statistics reset"), C::HexList, C::CrRule, C::Text,
     M1_TEXT("UART4 rate is set and statistics is reset")},
    {0x05, M1_NAME("UART4 data reception/transmittion"), C::HexList, C::CrRule, C::HexDump, nullptr},
    {0x06, M1_NAME("ADC channel value request"), C::HexList, C::CrRule, C::OwnAnswer, nullptr},
    {0x07, M1_NAME("DAC setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("DAC code is set")},
    {0x08, M1_NAME("CAN MailBox setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("CAN MailBox is set")},
    {0x09, M1_NAME("CAN controller enable/disable"), C::HexList, C::CrRule, C::Text,
     M1_TEXT("CAN controller status is set")},
    {0x0A, M1_NAME("CAN message transmittion"), C::HexList, C::CrRule, C::Text, M1_TEXT("CAN messages are sent")},
    {0x0B, M1_NAME("CAN messages request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {0x0C, M1_NAME("Output port setup"), C::OwnOperand, C::CrRule, C::Text, M1_TEXT("Output port is set")},
    {0x0D, M1_NAME("Channel cal values setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("Channel cal values are set")},
    {0x0E, M1_NAME("CAN controller rate setup and enable"), C::HexList, C::CrRule, C::Text,
     M1_TEXT("CAN controller is enabled and it rate is set")},
    {0x0F, M1_NAME("Internal DAC sinewave mode setup"), C::HexList, C::CrRule, C::Text,
     M1_TEXT("Internal DAC sinewave mode is set")},
    {0x10, M1_NAME("RS-485 slave mode setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("RS-485 slave mode is set")},
    // It sets M1's 1-Wire emulation up; its answer may carry what M1 received, which the program does not read.
    {0x11, M1_NAME("BGARN data reception"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {0x12, M1_NAME("Resistance setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("Resistance is set")},
    {0x13, M1_NAME("External DAC setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("External DAC is set")},
    {0x14, M1_NAME("48RC short setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("48RC short is set")},
    {0x15, M1_NAME("Internal DAC 5V sinewave mode setup"), C::HexList, C::CrRule, C::Text,
     M1_TEXT("Internal DAC 5V sinewave mode is set")},
    {'0', M1_NAME("LCD cal reset"), C::NoOperand, C::CrRule, C::Text, M1_TEXT("LCD cal is reset")},
    {'1', M1_NAME("LCD show message"), C::HexList, C::CrRule, C::Text, M1_TEXT("LCD message is added")},
    {'2', M1_NAME("Show output system config to LCD"), C::HexList, C::CrRule, C::Text,
     M1_TEXT("The config received is sent to LCD")},
    {'3', M1_NAME("Date/time setup"), C::HexList, C::CrRule, C::Text, M1_TEXT("Date and time are set")},
    {'N', M1_NAME("Program name request"), C::NoOperand, C::CrRule, C::ProgramName, nullptr},
    {'V', M1_NAME("Firmware version request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {'s', M1_NAME("Signature request"), C::NoOperand, C::Always, C::HexDump, nullptr},
};

// The row count is taken from the array, so a command is added by adding its row. It is stored in
// eight bits: 255 rows fit, while a 256th would wrap the count to 0. The last column of a row
// holds the log sentence for C::Text answers and is null for the other forms.
const ORV_vocabulary kM1Vocabulary = {kM1Commands, static_cast<uint8_t>(std::size(kM1Commands)), &orvanswer::kM1};

// The supply wirings that "Power connection setup" chooses by number; 0 disconnects them all.
const char* const kConnections[] = {
    nullptr,
    "RC_GND <-> PS_OUT1-, 48_RC <-> PS_OUT1+",
    "RC_GND <-> PS_OUT1-, BKORD_IN <-> PS_OUT1+",
    "RC_GND <-> LOAD-, 48_RC <-> LOAD+",
};

// M1's output ports by number, as the board names its lines.
const char* const kOutputPorts[] = {
    "P_REL_1",    "P_REL_2",    "P_REL_3",  "P_REL_4",  "P_REL_5",   "_48_RC_SHOT", "_485_RT1",
    "SYNC_R1",    "SYNC_R2",    "SYNC_ADC", "SYNC_UART1", "SYNC_UART0", "SYNC_DAC",  "SYNC_REL",
    "SYNC_LOAD",  "LED1",       "LED2",     "FSK_CARRIER", "FSK_SHDN", "RST_OUT",
};
// A name's position is its port number. The assert catches a missing or extra name but not two
// swapped ones, which would put the wrong line in the log.
static_assert(std::size(kOutputPorts) == 20, "M1 has output ports 0 to 19");
// Ports from here on are active low (the SYNC lines, LEDs and reset); the relays below are active high.
constexpr uint8_t kFirstActiveLowPort = 7;

} // namespace

const ORV_vocabulary& ORV_ARMSupplyVocabulary()
{
    return kM1Vocabulary;
}

// ---- requests ----

ORV_ARMSupply_request_parser::ORV_ARMSupply_request_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_request_parser(frame, length, parent, kM1Vocabulary)
{
}

QString ORV_ARMSupply_request_parser::ConnectionText() const
{
    if (!Has(2))
        return OwnTr("skipped operand");
    const uint8_t connection = Byte(1);
    // Number 0 must be caught before the table lookup, since its entry there is null and would
    // give an empty text.
    if (connection == 0)
        return tr("Disconnect lines");
    // The bound follows the table, so wiring 3 is the last one known and 4 falls through to the
    // hex dump.
    if (connection < std::size(kConnections))
        return QString::fromLatin1(kConnections[connection]);
    return tr("unknown connecion: ") + HexDumpText();
}

QString ORV_ARMSupply_request_parser::OutputPortText() const
{
    // Three bytes are needed: the command code, the port and the state.
    if (!Has(3))
        return OwnTr("skipped operand");
    const uint8_t port = Byte(1);
    if (port >= std::size(kOutputPorts))
        return tr("unknown port number") + HexDumpText();
    const uint8_t state = Byte(2);
    // Only 0 and 1 may pass, because the comparison below would otherwise report a state such as 2
    // as passive on either kind of port.
    if (state > 1)
        return tr("unknown state: ") + HexDumpText();
    // The log gives the logical state, not the level sent. Port 7 with state 0 reads "SYNC_R1,
    // active", while port 0 with state 0 reads "P_REL_1, passive". Inserting a port name before
    // SYNC_R1 means moving kFirstActiveLowPort as well.
    const bool activeLow = port >= kFirstActiveLowPort;
    const bool active = activeLow ? state == 0 : state == 1;
    return QString::fromLatin1(kOutputPorts[port]) + QLatin1String(", ") + (active ? tr("active") : tr("passive"));
}

QString ORV_ARMSupply_request_parser::GetOperandText() const
{
    const ORV_command* command = Command();
    // An unknown command is mapped to 0, a code that no row of the table uses, so it takes the
    // default branch without the null pointer being read.
    switch (command != nullptr ? command->code : 0) {
    case 0x01:
        return ConnectionText();
    case 0x0C:
        return OutputPortText();
    default:
        return ORV_generic_request_parser::GetOperandText();
    }
}

// ---- answers ----

ORV_ARMSupply_response_parser::ORV_ARMSupply_response_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_response_parser(frame, length, parent, kM1Vocabulary)
{
}

QString ORV_ARMSupply_response_parser::GetResponseText() const
{
    const ORV_command* command = Command();
    // The ADC reading is the one OwnAnswer row of M1. Prefix and unit are passed as marked but
    // untranslated literals, under the context of this class.
    if (command != nullptr && command->code == 0x06)
        return WholeHundredthsText(M1_TEXT("ADC channel voltage is "), 1, M1_TEXT(" volt"));
    return ORV_generic_response_parser::GetResponseText();
}
