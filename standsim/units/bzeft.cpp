/*
 * Plays a unit whose readings depend on its interface type: type 0 polls the fuel sensor at the
 * moment of a read, while type 1 listens to serial frames. OnUart remembers that a FENRIK frame
 * came, OnCanMessage stores the OLVANE levels, and later reads or serial requests report both.
 * Writing the type wipes that memory, so a test has to set the type first and send its frames and
 * messages afterwards.
 */
#include "standsim/units/bzeft.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/fuelsensor.h"

#include <QJsonArray>

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBZEFT>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bzeft", &Create), true);

// CRC-16/CCITT-FALSE, the check of the unit's serial frames.
uint16_t CcittFalse(const QByteArray& bytes)
{
    // Starting from 0xFFFF is what sets this check apart from fuelsensor::Crc, which shifts by the
    // same polynomial from 0. The two don't accept each other's frames in general, so they can't
    // be merged.
    uint16_t value = 0xFFFF;
    for (char byte : bytes) {
        value ^= static_cast<uint16_t>(static_cast<uint8_t>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) != 0 ? static_cast<uint16_t>(value << 1 ^ 0x1021) : static_cast<uint16_t>(value << 1);
    }
    return value;
}

// A frame whose last two bytes are the check of the others, low byte first.
bool WellFormed(const QByteArray& frame)
{
    // At least one body byte must stand before the check; this also keeps the two index
    // computations below from going negative.
    if (frame.size() < 3)
        return false;
    const uint16_t crc = CcittFalse(frame.left(frame.size() - 2));
    return static_cast<uint8_t>(frame[frame.size() - 2]) == (crc & 0xFF)
        && static_cast<uint8_t>(frame[frame.size() - 1]) == crc >> 8;
}

// The length is given because the body holds a zero byte, at which a plain C string would end.
const QByteArray kFenrikBody("\x40\x17\x66\x61\x6F\x00\x32\x01\x07", 9);

} // namespace

SimBZEFT::SimBZEFT(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , interfaceType(ScenarioInteger<uint32_t>(description, "interfaceType", 0, 255, 0))
    , fuelVolts(ScenarioReal(description, "fuelVolts", 0.0, 1000.0, 9.0))
{
}

bool SimBZEFT::Silent(const char* interface) const
{
    // An absent list reads as an empty array, so no interface is silent by default. The names must
    // match exactly.
    return description.value(QStringLiteral("deadInterfaces")).toArray().contains(QJsonValue(QLatin1String(interface)));
}

QByteArray SimBZEFT::ReadObject(uint16_t index, uint8_t sub) const
{
    using fuelsensor::Word;
    if (index == 0x1018 && sub == 4)
        return fuelsensor::Long(SerialNumber());
    if (index == 0x1018 && sub == 5)
        return fuelsensor::Long(interfaceType);
    // Both sources share this object. Any type other than 0 takes the FENRIK branch, but OnUart
    // accepts frames in type 1 only, so in type 2, for example, all five values read 0.
    if (index == 0x2502 && sub >= 1 && sub <= 5) {
        if (interfaceType == 0) {
            // The fuel sensor's level word, density, temperature and status, once it answered.
            const bool answered = !Silent("fuel") && !fuelsensor::Poll(stand, 15).isEmpty();
            // The sensor's answer only decides between these fixed values and zeros; its content
            // isn't used. Sub-indexes 1 and 2 are words, the rest single bytes.
            static const long kSensor[5] = {0x8007, 846, 24, 0, 0};
            return sub <= 2 ? Word(answered ? kSensor[sub - 1] : 0)
                            : QByteArray(1, static_cast<char>(answered ? kSensor[sub - 1] : 0));
        }
        // FENRIK: locomotive series, fuel level, diesel speed, oil pressure, diagnostics.
        static const long kFenrik[5] = {7, 11, 306, 97, 0};
        // Sub-indexes 2 to 4 are words here, low byte first: 306 is 0x0132 and goes out as 0x32
        // 0x01.
        const long value = fenrikSeen ? kFenrik[sub - 1] : 0;
        return sub == 1 || sub == 5 ? QByteArray(1, static_cast<char>(value)) : Word(value);
    }
    return SimUnit::ReadObject(index, sub);
}

bool SimBZEFT::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    // Only the first byte counts, although the object reads back as four. Writing the type already
    // in force clears the memory as well.
    if (index == 0x1018 && sub == 5 && !value.isEmpty()) {
        // The unit restarts in the new interface type and forgets what it heard before.
        interfaceType = static_cast<uint8_t>(value[0]);
        fenrikSeen = false;
        olvaneLevels.fill(0);
        return true;
    }
    return SimUnit::WriteObject(index, sub, value);
}

bool SimBZEFT::OnUart(const QByteArray& sent, QByteArray* reply)
{
    // Each path returns true, and an empty reply stands for silence. Clearing first keeps an
    // earlier answer from being taken for this one.
    reply->clear();
    if (interfaceType != 1 || !WellFormed(sent))
        return true;
    const QByteArray body = sent.left(sent.size() - 2);
    if (body == kFenrikBody) {
        // Assigned rather than just set, so a frame sent to a dead interface leaves the flag
        // false.
        fenrikSeen = !Silent("fenrik");
        return true;
    }
    if (body.size() == 2 && static_cast<uint8_t>(body[0]) == 0x29 && !Silent("olvane")) {
        // The answers: a byte, the answer's mark, then 9, 5 or 1 values.
        switch (static_cast<uint8_t>(body[1])) {
        case 0x10:
            *reply = QByteArray("\x00\x19", 2);
            for (uint8_t level : olvaneLevels)
                reply->append(static_cast<char>(level));
            reply->append(QByteArray("\x0A\x0F\x01\x00\x00", 5));
            break;
        case 0x20:
            *reply = QByteArray("\x00\x25\x0D\x07\x08\x00\x00", 7);
            break;
        case 0x30:
            *reply = QByteArray("\x00\x31\x8A", 3);
            break;
        default:
            break;
        }
    }
    return true;
}

void SimBZEFT::OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies)
{
    // The levels are the odd data bytes 1, 3, 5 and 7. They are taken in any interface type,
    // though they are only given out in type 1.
    if (bus == SimCanBusGateway && message.id == 0x39B && message.data.size() == 8) {
        for (size_t i = 0; i < olvaneLevels.size(); ++i)
            olvaneLevels[i] = message.data[2 * i + 1];
        return;
    }
    SimUnit::OnCanMessage(bus, message, replies);
}

bool SimBZEFT::StandInput(uint8_t address, int channel, double* value) const
{
    if (address != 4 || channel != 1)
        return false;
    const auto* m1 = dynamic_cast<const SimM1*>(stand.Module(4));
    // Without an M1 module the relay word counts as 0, so the line then depends on the unit's
    // power alone. With one, a set bit 0x80 makes the line read 0 V.
    const uint16_t relays = m1 != nullptr ? m1->Current().relayWord : 0;
    *value = !Powered() || (relays & 0x80) != 0 ? 0.0 : fuelVolts;
    return true;
}
