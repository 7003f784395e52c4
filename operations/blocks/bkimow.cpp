/*
 * Builds the text frames of a display protocol, each running from '>' to '.' with numbers as two
 * hex digits and a checksum before the end. Banner and key names are kept as Windows-1251 bytes
 * and leave four at a time through BuildCharsMessage, which converts them for the display. Both
 * share charsMessage, so building one overwrites the other; the S and L messages have buffers of
 * their own.
 */
#include "operations/blocks/bkimow.h"

#include <QTextCodec>

namespace {

// The display shows Cyrillic in code page 866; the texts are kept in Windows-1251, which the display
// conversion expects, whatever the system's own 8-bit encoding is.
QByteArray Windows1251(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    // The fallback also yields one byte per character, so the offsets into banner and keyLabels
    // still hold.
    return codec != nullptr ? codec->fromUnicode(text) : text.toLatin1();
}

uint8_t Checksum(const uint8_t* from, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += from[i];
    return static_cast<uint8_t>(sum & 0xFF);
}

void PutHex(uint8_t* at, uint8_t byte)
{
    // High digit first: 0xA5 becomes 'A', '5'.
    at[0] = static_cast<uint8_t>(BlockBKIMOW::HexDigit(byte >> 4));
    at[1] = static_cast<uint8_t>(BlockBKIMOW::HexDigit(byte & 0x0F));
}

} // namespace

// The banner is padded or cut to 48 characters, and the key names are packed four characters to a
// key without separators, so a new name must keep that width.
BlockBKIMOW::BlockBKIMOW(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
    , banner(Windows1251(QStringLiteral("    ТЕСМАР: ПРОВЕРКА ПУЛЬТА  BKIMO DORVIK-М1").leftJustified(kBannerSize, QLatin1Char(' '), true)))
    , keyLabels(Windows1251(QStringLiteral("ПУСК F1  F2 ОГР.ДОП.РЕГ.ТЕСТКН 1КН 2КН 3КН 4КН 5КН 6КН 7КН 8КН 9УВЕЛУМЕНКН 0")))
{
}

QString BlockBKIMOW::GetTypeName() const
{
    return QStringLiteral("BKIMOW");
}

uint BlockBKIMOW::GetModelNumber() const
{
    return 0;
}

char BlockBKIMOW::HexDigit(int value)
{
    return "0123456789ABCDEF"[value & 0x0F];
}

uint8_t BlockBKIMOW::DisplayByte(uint8_t byte)
{
    if (byte < 0x80)
        return byte;
    // The capitals and the first half of the small letters move together, 0xC0 to 0x80; from 0xF0
    // on the target block lies apart, so 0xF0 becomes 0xE0.
    return static_cast<uint8_t>(byte < 0xF0 ? byte - 0x40 : byte - 0x10);
}

const uint8_t* BlockBKIMOW::BuildCharsMessage(uint8_t address, const uint8_t* data, bool convert)
{
    charsMessage[0] = '>';
    charsMessage[1] = 'B';
    charsMessage[2] = 'X';
    charsMessage[3] = 'I';
    PutHex(charsMessage + 4, address);
    for (int i = 0; i < 4; ++i)
        PutHex(charsMessage + 6 + 2 * i, convert ? DisplayByte(data[i]) : data[i]);
    // The sum covers the 13 characters after '>': three letters, two address digits and eight data
    // digits.
    PutHex(charsMessage + 14, Checksum(charsMessage + 1, 13));
    charsMessage[16] = '.';
    return charsMessage;
}

const uint8_t* BlockBKIMOW::BuildBannerMessage(int offset)
{
    const auto* text = reinterpret_cast<const uint8_t*>(banner.constData());
    // Four bytes are read from offset without a check, so it must lie between 0 and 44.
    return BuildCharsMessage(static_cast<uint8_t>(offset), text + offset, true);
}

const uint8_t* BlockBKIMOW::BuildKeyLabelMessage(int key)
{
    if (key < 0 || key >= kKeys)
        return nullptr;
    const auto* labels = reinterpret_cast<const uint8_t*>(keyLabels.constData());
    // Key 2 starts at byte 8, the third name.
    return BuildCharsMessage(kKeyLabelAddress, labels + 4 * key, true);
}

void BlockBKIMOW::BuildValueMessage(uint8_t* buffer, char kind, uint value)
{
    buffer[0] = '>';
    buffer[1] = 'B';
    buffer[2] = 'X';
    buffer[3] = static_cast<uint8_t>(kind);
    PutHex(buffer + 4, static_cast<uint8_t>(value & 0xFF));
    // For kind 'S' and value 5 the sum is 0x152, its low byte 0x52, and the frame reads >BXS0552.
    PutHex(buffer + 6, Checksum(buffer + 1, 5));
    buffer[8] = '.';
}

const uint8_t* BlockBKIMOW::BuildSMessage(uint value)
{
    BuildValueMessage(sMessage, 'S', value);
    return sMessage;
}

const uint8_t* BlockBKIMOW::BuildLMessage(uint value)
{
    BuildValueMessage(lMessage, 'L', value);
    return lMessage;
}
