/*
 * Answers the stand's test exchanges only when M1's line mask connects the line concerned and the
 * scenario does not list that interface as faulty. The state objects in the dictionary look at the
 * fault list alone, so an interface can report as working while its line is unconnected. The one
 * thing that changes between calls is the count of CAN2 tries.
 */
#include "standsim/units/brusk.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBRUSK>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("brusk", &Create), true);

const QByteArray kSerialTest("\xFF" "TEST", 5);
const QByteArray kSerialOk("\xFF" "OK", 3);

// Where the stand's M1 line mask (bytes 1-8) connects the unit's lines: the bytes and bits of the stand
// lines 32 (first RS-485), 5 (second RS-485), 27 (RS-232) and 19 (CAN2).
struct MaskBits {
    int byte;
    uint8_t bits;
};
constexpr MaskBits kRs485_1{1, 0x06};
constexpr MaskBits kRs485_2{7, 0x0E};
constexpr MaskBits kRs232_2{3, 0xC0};
constexpr MaskBits kCan2{4, 0x18};

// All bits of the mask must be set: for kRs485_1 a first byte of 0x02 is not enough, 0x06 is. Mask
// bytes count from 1, hence the minus one.
bool Connected(const SimStand& stand, MaskBits line)
{
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    return m1 != nullptr && (m1->Current().lines[static_cast<size_t>(line.byte - 1)] & line.bits) == line.bits;
}

} // namespace

SimBRUSK::SimBRUSK(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , can2FromTry(ScenarioInteger<int>(description, "can2FromTry", 0, 0xFFFF, 1))
{
    for (const QJsonValue& fault : description.value(QStringLiteral("faults")).toArray())
        faults << fault.toString();
}

QByteArray SimBRUSK::ReadObject(uint16_t index, uint8_t sub) const
{
    if (index == 0x1018 && sub == 4) {
        const uint32_t serial = SerialNumber();
        QByteArray bytes;
        // Least significant byte first: 0x12345678 is sent as 78 56 34 12.
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>(serial >> (8 * i) & 0xFF));
        return bytes;
    }
    if (index == 0x5201 && sub == 1)
        return QByteArray(1, static_cast<char>((Works("GPS") ? 1 : 0) | (Works("GPRS") ? 2 : 0)));
    if (index == 0x5201 && sub == 2) {
        // With no faults this is 0x17; bit 0x08 is never set.
        const int bits = (Works("RS485_1") ? 1 : 0) | (Works("RS485_2") ? 2 : 0) | (Works("RS232_2") ? 4 : 0)
                       | (Works("CAN2") ? 0x10 : 0);
        return QByteArray(1, static_cast<char>(bits));
    }
    return SimUnit::ReadObject(index, sub);
}

void SimBRUSK::OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies)
{
    // Traffic on other buses is left to the base class; on M1's bus anything but the test message
    // is dropped without a reply.
    if (bus != SimCanBusM1) {
        SimUnit::OnCanMessage(bus, message, replies);
        return;
    }
    const std::vector<uint8_t> test{'T', 'E', 'S', 'T'};
    if (message.id != 0x000A || message.data != test || !Connected(stand, kCan2))
        return;
    // Counted even when CAN2 is faulty, but only for a test that arrives over a connected line.
    // With "can2FromTry" at 3, the first two tries stay silent and the third and later ones are
    // answered.
    ++can2Tries;
    if (Works("CAN2") && can2Tries >= can2FromTry)
        replies.push_back(SimCanMessage{0x000B, {'O', 'K'}});
}

bool SimBRUSK::OnUart(const QByteArray& sent, QByteArray* reply)
{
    if (!sent.startsWith(kSerialTest))
        return false;
    // The bytes do not tell which line they came over, so one connected, working line is enough.
    // If there is none, the request still counts as handled, with an empty reply.
    const bool answers = (Connected(stand, kRs485_1) && Works("RS485_1"))
                      || (Connected(stand, kRs485_2) && Works("RS485_2"))
                      || (Connected(stand, kRs232_2) && Works("RS232_2"));
    *reply = answers ? kSerialOk : QByteArray();
    return true;
}
