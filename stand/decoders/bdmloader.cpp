/*
 * Describes the BDM loader's commands to the generic request and response parsers, which receive
 * the same vocabulary through their constructors. One table row joins a command code to its name,
 * the way its operand is shown and the way its answer is shown. The response parser overrides the
 * generic texts only for codes that need their own reading: the numbered refusals of 0x05 and
 * 0x06, and the values answered to 0x01 and 0x0B.
 */
#include "stand/decoders/bdmloader.h"

#include "stand/bdmrefusals.h"

#include <iterator>

namespace {

// Qt looks a translation up by context and source text together, so command names take the request
// parser's context and answer texts the response parser's.
#define BDM_NAME(text) QT_TRANSLATE_NOOP("ORV_BDMLoad_request_parser", text)
#define BDM_TEXT(text) QT_TRANSLATE_NOOP("ORV_BDMLoad_response_parser", text)

using C = ORV_command;
// The two read commands answer with the data read, which the log shows as an unknown response.
const ORV_command kBdmLoaderCommands[] = {
    {'S', BDM_NAME("Device reset"), C::NoOperand, C::Always, C::ProgramName, nullptr},
    {0x01, BDM_NAME("Supply voltage request"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x02, BDM_NAME("Unit reset"), C::HexList, C::CrRule, C::Text, BDM_TEXT("Unit is reset")},
    {0x03, BDM_NAME("Unit FLASH read"), C::HexList, C::CrRule, C::UnknownResponse, nullptr},
    {0x04, BDM_NAME("Unit FLASH write"), C::HexList, C::CrRule, C::Text, BDM_TEXT("Unit FLASH written")},
    {0x05, BDM_NAME("FLASH sector erase"), C::HexList, C::CrRule, C::Text, BDM_TEXT("FLASH sector is erased")},
    {0x06, BDM_NAME("Unit FLASH page load"), C::HexList, C::CrRule, C::Text, BDM_TEXT("Unit FLASH page loaded")},
    {0x07, BDM_NAME("Unit FLASH page read"), C::HexList, C::CrRule, C::UnknownResponse, nullptr},
    {0x08, BDM_NAME("FLASH number and bank setup"), C::HexList, C::CrRule, C::Text,
     BDM_TEXT("FLASH number and bank are set")},
    {0x0A, BDM_NAME("Unit EEPROM data setup"), C::HexList, C::CrRule, C::Text, BDM_TEXT("Unit EEPROM data is set")},
    {0x0B, BDM_NAME("Unit NodeID read"), C::NoOperand, C::CrRule, C::OwnAnswer, nullptr},
    {0x0C, BDM_NAME("RAB bulb state setup"), C::HexList, C::CrRule, C::Text, BDM_TEXT("RAB bulb state is set")},
    {0x0D, BDM_NAME("OBM bulb state setup"), C::HexList, C::CrRule, C::Text, BDM_TEXT("OBM bulb state is set")},
    {'N', BDM_NAME("Program name request"), C::NoOperand, C::CrRule, C::ProgramName, nullptr},
    {'V', BDM_NAME("Firmware version request"), C::NoOperand, C::CrRule, C::HexDump, nullptr},
    {'s', BDM_NAME("Signature request"), C::NoOperand, C::Always, C::HexDump, nullptr},
};

// The row count is kept in one byte, so the table must stay below 256 rows or the cast would
// silently drop the excess.
const ORV_vocabulary kBdmLoaderVocabulary = {kBdmLoaderCommands, static_cast<uint8_t>(std::size(kBdmLoaderCommands)),
                                              &orvanswer::kBdmLoader};

} // namespace

const ORV_vocabulary& ORV_BDMLoadVocabulary()
{
    return kBdmLoaderVocabulary;
}

ORV_BDMLoad_request_parser::ORV_BDMLoad_request_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_request_parser(frame, length, parent, kBdmLoaderVocabulary)
{
}

ORV_BDMLoad_response_parser::ORV_BDMLoad_response_parser(const uint8_t* frame, uint16_t length, QObject* parent)
    : ORV_generic_response_parser(frame, length, parent, kBdmLoaderVocabulary)
{
}

QString ORV_BDMLoad_response_parser::GetErrorText() const
{
    const ORV_command* command = Command();
    // An unrecognised command becomes code 0, which has no row in the table, so it falls to the
    // generic text instead of dereferencing null.
    const uint8_t code = command != nullptr ? command->code : 0;
    switch (code) {
    case 0x05:
        if (!Has(2))
            return OwnTr("skipped operand");
        break;
    case 0x06:
        if (!Has(2))
            return GenericAnswerText();
        break;
    default:
        return ORV_generic_response_parser::GetErrorText();
    }
    // Byte 1 of a refused erase or page load is a reason number.
    if (const char* const words = bdmrefusals::Words(code, Byte(1)))
        return OwnTr(words);
    // Reached when the number has no words: [0x05, 3] gives "sector cleanup error", but [0x05, 4]
    // gets a null from the lookup and ends here.
    return UnknownErrorText();
}

QString ORV_BDMLoad_response_parser::GetResponseText() const
{
    const ORV_command* command = Command();
    switch (command != nullptr ? command->code : 0) {
    case 0x01:
        return ScaledVoltageText(BDM_TEXT("supply voltage is "), 1, 0.02);
    case 0x0B:
        // Byte 1 is a node ID only when the answer holds its one stated data byte; in [0x0B, 0x0D]
        // that position is the closing byte.
        if (!HoldsStatedData())
            return GenericAnswerText();
        return tr("Unit NodeID = ") + orvtext::HexByte(Byte(1));
    default:
        return ORV_generic_response_parser::GetResponseText();
    }
}
