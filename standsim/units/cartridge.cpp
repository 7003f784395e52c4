/*
 * Adds two behaviours to a BWERN unit: a check word that reflects a live exchange with the stand's
 * RS-485 slave, and a node number taken from the processor on the BDM plug. Both look at the
 * stand's modules at each call and store nothing, so a change in the stand's settings shows at the
 * next read. Everything else goes to SimBWERN.
 */
#include "standsim/units/cartridge.h"

#include "standsim/modules/bdmloader.h"
#include "standsim/modules/m1.h"
#include "standsim/simstand.h"

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimCartridge>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("cartridge", &Create), true);

// What the cartridge sends and the answer it expects (three bytes and their CRC-16/XMODEM, high
// byte first), at the cartridge interface's rate.
const QByteArray kRequest("\x54\x0A\x0B\xDC\xAE", 5);
const QByteArray kAnswer("\x40\x41\x42\x4B\xD6", 5);
constexpr uint32_t kRate = 115200;
// The interface's relay bit and its stand lines (mask byte index, bits).
constexpr uint8_t kRelayBit = 0x08;
// Every bit of a mask is required, so byte 5 needs both bits of 0x0C.
constexpr std::pair<int, uint8_t> kLines[] = {{4, 0x01}, {5, 0x0C}};

} // namespace

SimCartridge::SimCartridge(SimStand& stand, const QJsonObject& description)
    : SimBWERN(stand, description)
{
}

bool SimCartridge::ExchangeWorks() const
{
    if (!description.value(QStringLiteral("rs485")).toBool(true))
        return false;
    const auto* m1 = dynamic_cast<const SimM1*>(stand.Module(4));
    if (m1 == nullptr)
        return false;
    const SimM1::Settings& settings = m1->Current();
    // Relay, rate and lines are checked before polling, so a wrongly set stand fails without any
    // request being sent.
    if (settings.relayBit != kRelayBit || settings.uartRate != kRate)
        return false;
    for (const auto& [index, bits] : kLines) {
        if ((settings.lines[static_cast<size_t>(index)] & bits) != bits)
            return false;
    }
    QByteArray answer;
    // Compares all five bytes with the constant, check included, so no CRC is calculated here.
    return m1->Rs485Poll(kRequest, &answer) && answer == kAnswer;
}

QByteArray SimCartridge::ReadObject(uint16_t index, uint8_t sub) const
{
    if (index == 0x4000 && sub == 0)
        return QByteArray(1, ExchangeWorks() ? '\x01' : '\x00');
    return SimBWERN::ReadObject(index, sub);
}

uint8_t SimCartridge::NodeId() const
{
    const auto* loader = dynamic_cast<const SimBdmLoader*>(stand.Module(2));
    if (loader != nullptr && loader->Target().Present()) {
        const uint8_t started = loader->Target().StartedNodeId();
        // A number outside 1 to 127, such as 0 or 255, falls back to the scenario's node.
        if (started >= 1 && started <= 127)
            return started;
    }
    return SimBWERN::NodeId();
}
