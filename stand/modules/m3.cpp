/*
 * Sends the M3 commands and builds the contact frames for them. SetContact collects bits in a
 * 6-byte mask that lasts until ClearContacts, and SendContacts passes it to Sync, the common path
 * of the SPI frames. Sync checks the length, converts contact frames when the wiring flag is 0,
 * sends, and then prints what went out. Frames are read as one bit string that starts at the last
 * byte.
 */
#include "stand/modules/m3.h"

#include "stand/standframe.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {

// Bit i of a frame read as one bit string whose bit 0 is bit 0 of the last byte.
bool FrameBit(const uint8_t* data, int length, int bit)
{
    // In a 6-byte frame bit 9 is bit 1 of byte 4. A bit beyond the frame gives a negative byte
    // index and reads as 0, so short frames can be printed and converted.
    const int byte = length - 1 - bit / 8;
    return byte >= 0 && (data[byte] >> (bit % 8) & 1) != 0;
}

} // namespace

T_M3_Module::T_M3_Module()
    : T_ORV_Module('B', standframe::AddressM3)
{
}

T_M3_Module::~T_M3_Module() = default;

void T_M3_Module::RequestChannelVoltage(uint8_t channel, uint8_t disconnect)
{
    // The other wiring has channels 0 and 2 swapped; 1 stays where it is.
    if (wiringFlag == 0 && channel <= 2)
        channel = static_cast<uint8_t>(2 - channel);
    // The top bit carries the disconnect request: channel 2 with disconnect 1 is sent as 130. This
    // holds for channels below 128 and a disconnect of 0 or 1.
    SendCommand({0x01, static_cast<uint8_t>(channel + 128 * disconnect)});
}

void T_M3_Module::EnableFan(uint8_t on)
{
    SendCommand({0x02, on});
}

void T_M3_Module::SetGrounding(uint8_t on)
{
    SendCommand({0x03, on});
}

void T_M3_Module::ResetDevices()
{
    SendCommand({0x04});
}

void T_M3_Module::Sync(uint8_t type, uint8_t length, uint8_t* data)
{
    uint8_t payload[3 + kMaxSyncData] = {0x05, type, length};
    // Must come before the conversion and the copy, because payload has room for just 6 data
    // bytes.
    if (length > kMaxSyncData || (length > 0 && data == nullptr))
        Refuse(payload, 3);
    if (type == SYNC_CONTACT && wiringFlag == 0)
        ApplyWiring(length, data);
    if (length > 0)
        std::memcpy(payload + 3, data, length);
    SendCommand(payload, static_cast<uint16_t>(3 + length));
    PrintSync(type, length, payload + 3);
}

void T_M3_Module::PrintSync(uint8_t type, uint8_t length, const uint8_t* data) const
{
    if (type == SYNC_CONTACT) {
        // One column per contact, so that a wrong relay shows at a glance.
        QString numbers = QStringLiteral("N ");
        QString set = QStringLiteral("+ ");
        QString cleared = QStringLiteral("- ");
        for (int contact = 1; contact <= kContacts; ++contact) {
            // Each contact owns two neighbouring bits, the even one for set and the odd one for
            // cleared: contact 5 has bits 8 and 9.
            const int bit = 2 * (contact - 1);
            numbers += QStringLiteral("%1").arg(contact, 3);
            set += QStringLiteral("%1").arg(FrameBit(data, length, bit) ? 1 : 0, 3);
            cleared += QStringLiteral("%1").arg(FrameBit(data, length, bit + 1) ? 1 : 0, 3);
        }
        qDebug().noquote() << "SYNC_CONTACT";
        qDebug().noquote() << numbers;
        qDebug().noquote() << set;
        qDebug().noquote() << cleared;
        return;
    }
    if (type != SYNC_POWER_LOAD && type != SYNC_TEST)
        return;
    const QChar relay = type == SYNC_POWER_LOAD ? QLatin1Char('K') : QLatin1Char('G');
    QString line;
    for (int k = 0; k < 16; ++k)
        line += QStringLiteral("%1%2=%3 ").arg(relay).arg(k + 1).arg(FrameBit(data, length, k) ? 1 : 0);
    qDebug().noquote() << (type == SYNC_POWER_LOAD ? "SYNC_POWER_LOAD" : "SYNC_TEST");
    qDebug().noquote() << line.trimmed();
}

void T_M3_Module::RequestPwm()
{
    SendCommand({0x06});
}

void T_M3_Module::RequestAverageVoltage(uint8_t channel, uint8_t count, uint8_t disconnect)
{
    SendCommand({0x07, static_cast<uint8_t>(channel + 128 * disconnect), count});
}

// Four contacts share a byte, counted from the end of the mask. Contact 6 has index 5, so state 1
// sets 0x04 in byte 4 and state 0 sets 0x08 there. Other contacts or states are silently ignored.
void T_M3_Module::SetContact(int contact, int state)
{
    if (contact < 1 || contact > kContacts || (state != 0 && state != 1))
        return;
    const int index = contact - 1;
    contactMask[kMaskBytes - 1 - index / 4] |= static_cast<uint8_t>(1u << (2 * (index % 4) + (1 - state)));
}

void T_M3_Module::ClearContacts()
{
    std::memset(contactMask, 0, sizeof contactMask);
}

void T_M3_Module::SendContacts()
{
    Sync(SYNC_CONTACT, kMaskBytes, contactMask);
}

void T_M3_Module::ApplyWiring(int length, uint8_t* data) const
{
    if (wiringFlag != 0 || length <= 0 || data == nullptr)
        return;
    // A separate buffer is needed because the source bits are still being read while the new ones
    // are placed.
    uint8_t converted[kMaskBytes] = {};
    const int bits = std::min(length * 8, 2 * kContacts);
    for (int i = 0; i < bits; ++i) {
        if (!FrameBit(data, length, i))
            continue;
        const int k = i / 2;
        // Set bits go to the upper half of a byte and cleared bits to the lower, with six contacts
        // per row. Contact 8 (k = 7) lands in byte 4, as 0x40 for set or 0x04 for cleared. No two
        // source bits share a place.
        const int position = (i % 2 == 0 ? 7 : 3) - k / 6;
        converted[kMaskBytes - 1 - k % 6] |= static_cast<uint8_t>(1u << position);
    }
    // The output is a 6-byte frame; a shorter one keeps its last bytes.
    for (int i = 0; i < length; ++i) {
        const int fromEnd = length - 1 - i;
        data[i] = fromEnd < kMaskBytes ? converted[kMaskBytes - 1 - fromEnd] : 0;
    }
}
