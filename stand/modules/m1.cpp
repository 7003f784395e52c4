/*
 * Turns M1 operations into byte payloads that open with a command code and passes them to the base
 * class for sending. Relay and line settings first become a T_M1_SPI frame, which SendSPI places
 * behind code 0x02. Commands with value ranges go through SendWithin, which tests the uncut
 * numbers before anything is sent; those with variable data check their lengths first. The readers
 * at the end decode the data of the last answer, so they belong after the matching request.
 * Between commands this class itself keeps just the flag that power may be connected.
 */
#include "stand/modules/m1.h"

#include "stand/standframe.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The stand lines that one line code switches: (mask byte 1-8, bits). Several codes share bits on
// purpose (the same relay serves two line names), so no row may be "tidied" into another.
struct LineBits {
    uint8_t code;
    // Counted from 1, while SetLineBits subtracts 1 to index the mask: a row outside 1-8 would
    // write past the 8 bytes.
    uint8_t byte;
    uint8_t bits;
};

// Rows with the same code add up: code 18 sets 0x06 in byte 1, 0x30 in byte 3 and 0x18 in byte 4.
// Codes 0, 10 and 48 have no row and so switch nothing.
constexpr LineBits kLineTable[] = {
    {1, 8, 0x07},
    {2, 7, 0x01}, {2, 8, 0xC0},
    {3, 7, 0x70},
    {4, 8, 0x38},
    {5, 7, 0x0E},
    {6, 6, 0x03},
    {7, 6, 0x0C},
    {8, 6, 0x30},
    {9, 6, 0xC0},
    {11, 2, 0x02},
    {12, 4, 0x01},
    {13, 4, 0x40},
    {14, 4, 0x80},
    {15, 3, 0x07},
    {16, 2, 0x1C},
    {17, 4, 0x06},
    {18, 1, 0x06}, {18, 3, 0x30}, {18, 4, 0x18},
    {19, 4, 0x18},
    {20, 5, 0x18},
    {21, 5, 0x28},
    {22, 5, 0x06},
    {23, 5, 0x02},
    {24, 2, 0xE0},
    {25, 4, 0x20},
    {26, 5, 0x01}, {26, 6, 0x0C},
    {27, 3, 0xC0},
    {28, 3, 0x18},
    {29, 1, 0x03},
    {30, 2, 0x01},
    {31, 3, 0x30},
    {32, 1, 0x06},
    {33, 6, 0x0C},
    {34, 1, 0x18}, {34, 3, 0x80},
    {35, 1, 0x60}, {35, 3, 0x80}, {35, 8, 0x08},
    {36, 1, 0x90},
    {37, 8, 0x28},
    {38, 5, 0x02},
    {39, 5, 0x04},
    {40, 4, 0x01},
    {41, 1, 0x50}, {41, 7, 0x90}, {41, 8, 0x01},
    {42, 1, 0x60}, {42, 3, 0x80}, {42, 7, 0x0C}, {42, 8, 0x08},
    {43, 7, 0x80},
    {44, 2, 0x01}, {44, 7, 0x80},
    {45, 4, 0x08}, {45, 8, 0x30},
    {46, 7, 0x08}, {46, 8, 0xC0},
    {47, 8, 0x30},
};

uint8_t Low(int64_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// Works for negative values too: -100 gives 0xFF here and 0x9C from Low, the two halves of the
// signed word 0xFF9C.
uint8_t High(int64_t value)
{
    return static_cast<uint8_t>(value >> 8 & 0xFF);
}

// Maps a relay number to its single bit: 1 gives 0x01, 8 gives 0x80, and 0 gives an empty byte.
// Callers must keep the value within 0-8, as a higher bit would be lost in the cast.
uint8_t BitByte(int value)
{
    return value == 0 ? 0 : static_cast<uint8_t>(1u << (value - 1));
}

} // namespace

// ---- T_M1_SPI ----

T_M1_SPI::T_M1_SPI(uint8_t spiCode, int value, QObject* parent)
    : QObject(parent)
{
    BuildFrame(spiCode, value);
}

T_M1_SPI::~T_M1_SPI()
{
    delete[] frame;
}

// Replaces the frame with a zeroed one, two bytes longer than the data: the count goes first and
// the SPI code last. The object owns the array, and any pointer into the old frame is dead
// afterwards.
void T_M1_SPI::Allocate(uint8_t dataBytes, uint8_t spiCode)
{
    delete[] frame;
    frameSize = static_cast<uint8_t>(dataBytes + 2);
    frame = new uint8_t[frameSize]();
    frame[0] = dataBytes;
    frame[frameSize - 1] = spiCode;
}

void T_M1_SPI::BuildFrame(uint8_t spiCode, int value)
{
    switch (spiCode) {
    case CodeBit:
        if (value < 0 || value > 8)
            break;
        Allocate(1, spiCode);
        frame[1] = BitByte(value);
        return;
    case CodeWord:
        if (!kM1Word.Holds(value))
            break;
        Allocate(2, spiCode);
        frame[1] = static_cast<uint8_t>(value >> 8 & 0xFF);
        frame[2] = static_cast<uint8_t>(value & 0xFF);
        return;
    // The value packs three line codes, lowest byte first; bits above 23 are ignored. For
    // 0x000201, codes 1 and 2 give 0x01 in mask byte 7 and 0x07 | 0xC0 = 0xC7 in byte 8.
    case CodeLines:
        Allocate(kMaskBytes, spiCode);
        BuildLineMask(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8 & 0xFF),
                      static_cast<uint8_t>(value >> 16 & 0xFF));
        return;
    default:
        break;
    }
    // Reached for an unknown code or a value out of range. Dropping an earlier frame as well makes
    // IsValid answer false instead of leaving old data ready to send.
    delete[] frame;
    frame = nullptr;
    frameSize = 0;
}

// The masks are ORed, so the order of the codes does not matter, a repeated code changes nothing,
// and 0 serves for an unused place.
void T_M1_SPI::BuildLineMask(uint8_t line1, uint8_t line2, uint8_t line3)
{
    std::fill(frame + 1, frame + 1 + kMaskBytes, 0);
    SetLineBits(frame + 1, line1);
    SetLineBits(frame + 1, line2);
    SetLineBits(frame + 1, line3);
}

void T_M1_SPI::SetLineBits(uint8_t* mask, uint8_t lineCode)
{
    // The search goes on after a match because one code may own several rows.
    for (const LineBits& row : kLineTable) {
        if (row.code == lineCode)
            mask[row.byte - 1] |= row.bits;
    }
}

// The destination must have room for GetFrameSize() bytes; without a frame nothing is written and
// 0 is returned.
uint8_t T_M1_SPI::CopyFrame(uint8_t* destination) const
{
    if (frameSize > 0)
        std::memcpy(destination, frame, frameSize);
    return frameSize;
}

void T_M1_SPI::SetBitValue(uint8_t value)
{
    // Size and code together prove that this is a relay bit frame, so only its data byte is
    // patched. Another kind of frame, or a value above 8, leaves everything unchanged.
    if (frameSize == 3 && frame[2] == CodeBit && value <= 8)
        frame[1] = BitByte(value);
}

void T_M1_SPI::SetWordValue(uint16_t value)
{
    if (frameSize == 4 && frame[3] == CodeWord) {
        frame[1] = static_cast<uint8_t>(value >> 8);
        frame[2] = static_cast<uint8_t>(value & 0xFF);
    }
}

// ---- T_M1_Module ----

T_M1_Module::T_M1_Module()
    : T_ORV_Module('B', standframe::AddressM1)
{
}

T_M1_Module::~T_M1_Module() = default;

void T_M1_Module::SetPowerConnection(uint8_t connection)
{
    // Raised before sending and lowered only after SendCommand has returned, so an exception in
    // between leaves the flag saying that power may be on.
    if (connection != 0)
        powerMayBeConnected = true;
    SendCommand({0x01, connection});
    if (connection == 0)
        powerMayBeConnected = false;
}

void T_M1_Module::SendSPI(uint8_t spiCode, int value)
{
    const T_M1_SPI spi(spiCode, value);
    // Refuse has to leave by throwing; if it returned, a payload of the bare code 0x02 would be
    // sent.
    if (!spi.IsValid()) {
        const uint8_t refused[2] = {0x02, spiCode};
        Refuse(refused, sizeof refused);
    }
    // One byte more than the frame, for the command code: the word 0x1234 goes out as 02 02 12 34
    // 0E.
    std::vector<uint8_t> payload(spi.GetFrameSize() + 1u);
    payload[0] = 0x02;
    spi.CopyFrame(payload.data() + 1);
    SendCommand(payload.data(), static_cast<uint16_t>(payload.size()));

    if (spiCode == T_M1_SPI::CodeWord) {
        // The relay word is easier to check against the wiring diagram bit by bit.
        QString bits;
        for (uint8_t byte : payload) {
            for (int bit = 7; bit >= 0; --bit)
                bits += (byte >> bit & 1) ? QLatin1Char('1') : QLatin1Char('0');
            bits += QLatin1Char(' ');
        }
        qDebug().noquote() << bits;
    }
}

// The payload already holds bytes cut from the values, so the check needs the full numbers beside
// it. With SetDac(256) the payload byte is 0, but 256 lies outside kM1Byte and the command is
// refused.
void T_M1_Module::SendWithin(std::initializer_list<uint8_t> payload,
                             std::initializer_list<std::pair<int64_t, M1Field>> values)
{
    for (const auto& [value, field] : values) {
        if (!field.Holds(value))
            Refuse(payload.begin(), static_cast<uint16_t>(payload.size()));
    }
    SendCommand(payload);
}

void T_M1_Module::SetupDps(int64_t a, int64_t b)
{
    SendWithin({0x03, High(a), Low(a), High(b), Low(b)}, {{a, kM1DpsWord}, {b, kM1DpsWord}});
}

void T_M1_Module::SetUart4Rate(uint32_t rate, uint8_t x, uint8_t y)
{
    // The rate goes high byte first: 115200 is 0x0001C200 and is sent as 00 01 C2 00. Being an
    // unsigned 32-bit number, it can fail the range check only as 0.
    SendWithin({0x04, static_cast<uint8_t>(rate >> 24), static_cast<uint8_t>(rate >> 16 & 0xFF),
                static_cast<uint8_t>(rate >> 8 & 0xFF), static_cast<uint8_t>(rate & 0xFF), x, y},
               {{rate, kM1UartRate}});
}

void T_M1_Module::Uart4Exchange(uint8_t x, const uint8_t* data, uint8_t n, uint8_t y)
{
    // In the payload y comes before n, unlike in the parameter list. These 4 bytes plus 247 of
    // data fill the 251 bytes a payload may hold.
    std::vector<uint8_t> payload{0x05, x, y, n};
    if (n > kMaxUartData || (n > 0 && data == nullptr))
        Refuse(payload.data(), static_cast<uint16_t>(payload.size()));
    if (n > 0)
        payload.insert(payload.end(), data, data + n);
    SendCommand(payload.data(), static_cast<uint16_t>(payload.size()));
}

void T_M1_Module::SetUart4Mode(uint16_t a, uint8_t x, uint8_t y)
{
    SendCommand({0x16, static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a & 0xFF), x, y});
}

void T_M1_Module::RequestAdcValue(uint8_t channel)
{
    SendCommand({0x06, channel});
}

void T_M1_Module::SetDac(int64_t value)
{
    SendWithin({0x07, Low(value)}, {{value, kM1Byte}});
}

// Reads exactly 7 bytes from settings, whose layout is left to the caller, and puts them behind
// two fixed bytes.
void T_M1_Module::SetupCanMailbox(const uint8_t* settings)
{
    uint8_t payload[9] = {0x08, 0x01};
    std::copy(settings, settings + 7, payload + 2);
    SendCommand(payload, sizeof payload);
}

void T_M1_Module::EnableCan(uint8_t on)
{
    SendCommand({0x09, on});
}

void T_M1_Module::SendCanMessage(const uint8_t* record)
{
    SendCanRecordCommand(0x0A, record);
}

void T_M1_Module::RequestCanMessages()
{
    SendCommand({0x0B});
}

void T_M1_Module::SetOutputPort(uint8_t port, uint8_t state)
{
    SendCommand({0x0C, 0x01, port, state});
}

void T_M1_Module::SetCanRate(uint16_t rate)
{
    SendCommand({0x0E, static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate & 0xFF)});
}

// For a = 300 (0x012C) and b = 50 the payload is 0F 2C 32 01.
void T_M1_Module::SetSinewave(int64_t a, int64_t b)
{
    // The firmware expects the low byte of a before b and its high byte last.
    SendWithin({0x0F, Low(a), Low(b), High(a)}, {{a, kM1Word}, {b, kM1Byte}});
}

void T_M1_Module::SetRs485SlaveMode(uint8_t x, uint8_t firstCount, uint8_t secondCount, const uint8_t* first,
                                    const uint8_t* second)
{
    std::vector<uint8_t> payload{0x10, x, firstCount, secondCount};
    // The counts are added as int, so the sum cannot wrap: 200 + 100 is seen as 300 and refused. A
    // null pointer is accepted only with a count of 0.
    if (firstCount + secondCount > kMaxRs485Data || (firstCount > 0 && first == nullptr)
        || (secondCount > 0 && second == nullptr))
        Refuse(payload.data(), static_cast<uint16_t>(payload.size()));
    if (firstCount > 0)
        payload.insert(payload.end(), first, first + firstCount);
    if (secondCount > 0)
        payload.insert(payload.end(), second, second + secondCount);
    SendCommand(payload.data(), static_cast<uint16_t>(payload.size()));
}

void T_M1_Module::ReceiveBgarnData(uint8_t a, uint8_t b)
{
    SendCommand({0x11, a, 0x00, b});
}

void T_M1_Module::SetResistance(int64_t code)
{
    SendWithin({0x12, Low(code)}, {{code, kM1Byte}});
}

void T_M1_Module::SetExternalDac(int64_t value)
{
    SendWithin({0x13, High(value), Low(value)}, {{value, kM1Word}});
}

void T_M1_Module::Set48RcShort(uint8_t on)
{
    SendCommand({0x14, on});
}

// Here the high byte of a comes before the low one, unlike in SetSinewave: x = 5 and a = 300 give
// 15 05 01 2C.
void T_M1_Module::SetSinewave5V(int64_t x, int64_t a)
{
    SendWithin({0x15, Low(x), High(a), Low(a)}, {{x, kM1Byte}, {a, kM1Word}});
}

void T_M1_Module::ResetLcdCal()
{
    SendCommand({0x30});
}

void T_M1_Module::ShowLcdMessage(const char* text)
{
    std::vector<uint8_t> payload{0x31};
    // A null text counts as empty and sends just the code and the closing zero. The limit of 249
    // leaves room for those two bytes in a 251-byte payload.
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    if (length > kMaxLcdText)
        Refuse(payload.data(), static_cast<uint16_t>(payload.size()));
    if (length > 0)
        payload.insert(payload.end(), text, text + length);
    payload.push_back(0x00);
    SendCommand(payload.data(), static_cast<uint16_t>(payload.size()));
}

void T_M1_Module::ShowOutputConfig(uint8_t a)
{
    SendCommand({0x32, a});
}

// Takes the PC's local time, not UTC.
void T_M1_Module::SetDateTime()
{
    SetDateTime(QDateTime::currentDateTime());
}

void T_M1_Module::SetDateTime(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    const int year = date.year();
    // Only the year needs two bytes, high one first: 2024 is sent as 07 E8.
    SendCommand({0x33, static_cast<uint8_t>(year >> 8 & 0xFF), static_cast<uint8_t>(year & 0xFF),
                 static_cast<uint8_t>(date.month()), static_cast<uint8_t>(date.day()), static_cast<uint8_t>(time.hour()),
                 static_cast<uint8_t>(time.minute()), static_cast<uint8_t>(time.second())});
}

// The answer data starts with the count byte, so UartData begins one byte later. Check this length
// before reading there.
uint8_t T_M1_Module::UartDataLength() const
{
    return AnswerDataLength() > 0 ? AnswerData()[0] : 0;
}

CanRecordList T_M1_Module::ReceivedMessages() const
{
    return CanRecordList(AnswerData(), AnswerDataLength());
}

uint16_t T_M1_Module::AdcHundredths() const
{
    if (AnswerDataLength() < 2)
        return 0;
    // Whole volts 12 and hundredths 34 give 1234. Even two bytes of 255 make 25755, which fits the
    // 16-bit result.
    return static_cast<uint16_t>(AnswerData()[0] * 100 + AnswerData()[1]);
}
