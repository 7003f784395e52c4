/*
 * Provides the common behaviour of simulated units and the registry that creates them by family
 * name. The scenario's description fills an object table, which plain reads and writes use
 * directly and derived units override where they compute values. CAN traffic on the gateway bus
 * goes either to the boot handler or through a node selection that depends on message order. The
 * remaining hooks default to a unit that hears, sends and measures nothing.
 */
#include "standsim/units/simunit.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>

#include <map>
#include <string>

namespace {

// A function-local static is built on first use, so families can register from static initialisers
// in other source files whatever order those run in.
std::map<std::string, SimUnitCreator>& Families()
{
    static std::map<std::string, SimUnitCreator> families;
    return families;
}

// The subindex takes the low eight bits, so each index and subindex pair has its own key: 0x2000/1
// becomes 0x200001.
uint32_t ObjectKey(uint16_t index, uint8_t sub)
{
    return static_cast<uint32_t>(index) << 8 | sub;
}

// "0x2000/1" -> key; false for a malformed text.
bool ParseObjectKey(const QString& text, uint32_t* key)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return false;
    bool okIndex = false;
    bool okSub = false;
    // Base 0 accepts hexadecimal with 0x as well as decimal, and reads a leading 0 as octal.
    const uint index = parts[0].toUInt(&okIndex, 0);
    const uint sub = parts[1].toUInt(&okSub, 0);
    if (!okIndex || !okSub || index > 0xFFFF || sub > 0xFF)
        return false;
    *key = ObjectKey(static_cast<uint16_t>(index), static_cast<uint8_t>(sub));
    return true;
}

} // namespace

// Registering a name again replaces the earlier creator.
void RegisterSimUnitFamily(const char* family, SimUnitCreator creator)
{
    Families()[family] = creator;
}

SimUnit::SimUnit(SimStand& stand, const QJsonObject& description)
    : stand(stand)
    , description(description)
    , type(description.value(QStringLiteral("type")).toString())
    , serialNumber(ScenarioInteger<uint32_t>(description, "serial", 0, 0xFFFFFFFF, 0))
    , nodeId(ScenarioInteger<uint8_t>(description, "nodeId", 0, 127, 1))
    , powerWatts(ScenarioReal(description, "powerW", 0.0, 1000.0, 2.4))
{
    boot.Configure(description.value(QStringLiteral("boot")).toObject());
    // Set before the scenario's "objects", so an entry there for 0x1008/0 or 0x100A/0 wins.
    // Without "deviceName" the unit's type serves as its name.
    objects[ObjectKey(0x1008, 0)] = description.value(QStringLiteral("deviceName")).toString(type).toLatin1();
    objects[ObjectKey(0x100A, 0)] = description.value(QStringLiteral("version")).toString(QStringLiteral("1.00")).toLatin1();

    // Further entries: "objects": {"0x2000/1": [1, 2, 3]} or {"0x2000/1": "text"}.
    const QJsonObject extra = description.value(QStringLiteral("objects")).toObject();
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        uint32_t key = 0;
        // A malformed key is skipped and the other entries still load.
        if (!ParseObjectKey(it.key(), &key))
            continue;
        QByteArray bytes;
        if (it.value().isString()) {
            bytes = it.value().toString().toLatin1();
        } else {
            for (uint8_t byte : ScenarioIntegers<uint8_t>(extra, it.key().toLatin1().constData(), 0, 255))
                bytes.append(static_cast<char>(byte));
        }
        objects[key] = bytes;
    }
}

SimUnit::~SimUnit() = default;

std::unique_ptr<SimUnit> SimUnit::Create(SimStand& stand, const QJsonObject& description)
{
    const std::string family = description.value(QStringLiteral("family")).toString().toStdString();
    const auto it = Families().find(family);
    if (it != Families().end())
        return it->second(stand, description);
    // A missing or unregistered family gives a plain unit that works from its object table alone.
    return std::make_unique<SimUnit>(stand, description);
}

QByteArray SimUnit::ReadObject(uint16_t index, uint8_t sub) const
{
    // An object that was never set reads as an empty array.
    return objects.value(ObjectKey(index, sub));
}

bool SimUnit::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    // Accepts any object and length, creating the entry if it is new.
    objects[ObjectKey(index, sub)] = value;
    return true;
}

double SimUnit::SupplyCurrent(double volts) const
{
    // Constant power: 2.4 W draws 0.1 A at 24 V. At 0.5 V or less the current is 0, which avoids
    // dividing by a value near zero.
    return volts > 0.5 ? powerWatts / volts : 0.0;
}

bool SimUnit::Powered() const
{
    return stand.SupplyVoltage() >= 5.0;
}

bool SimUnit::AnswersOnCan() const
{
    return Powered() && !description.value(QStringLiteral("silent")).toBool(false);
}

bool SimUnit::SupportsLls() const
{
    return description.value(QStringLiteral("lls")).toBool(true);
}

void SimUnit::OnCanMessage(int bus, const SimCanMessage& message, std::vector<SimCanMessage>& replies)
{
    constexpr uint16_t kNodeSearchId = 0x07E0;
    // Boot messages are handled first and never touch the selection state.
    if (bus == SimCanBusGateway && message.id == SimCanBoot::kBootId) {
        boot.OnMessage(message.data);
        return;
    }
    if (bus != SimCanBusGateway || message.id != kNodeSearchId || message.data.empty())
        return;
    const uint8_t step = message.data[0];
    // selectStep counts the opening messages accepted so far: 0x40, 0x41, 0x42 take it to 3. A
    // repeated 0x40 restarts at 1, while 0x42 straight after 0x40 resets it to 0.
    if (step >= 0x40 && step <= 0x42) {
        // The three opening messages must come in order; anything else starts the selection over.
        selectStep = step - 0x40 == selectStep ? selectStep + 1 : (step == 0x40 ? 1 : 0);
        return;
    }
    if (step == 0x43) {
        uint32_t serial = 0;
        // The serial number comes low byte first: 78 56 34 12 means 0x12345678. The size check
        // below keeps a shortened message from selecting a unit whose serial happens to match the
        // partial value.
        for (size_t i = 0; i < 4 && i + 1 < message.data.size(); ++i)
            serial |= static_cast<uint32_t>(message.data[i + 1]) << (8 * i);
        selected = selectStep == 3 && message.data.size() >= 5 && serial == serialNumber;
        // Each attempt uses up the opening sequence, and a failed one also drops an earlier
        // selection.
        selectStep = 0;
        return;
    }
    // The selection outlasts the reply, so a selected unit answers repeated queries until the next
    // 0x43 message decides again.
    if (step == 0x01 && selected)
        replies.push_back(SimCanMessage{kNodeSearchId, {NodeId()}});
}

bool SimUnit::OnUart(const QByteArray&, QByteArray*)
{
    return false;
}

void SimUnit::OnPulses(int16_t, uint16_t)
{
}

bool SimUnit::Wired() const
{
    return false;
}

QByteArray SimUnit::UartSends()
{
    return QByteArray();
}

void SimUnit::CanSends(int, std::vector<SimCanMessage>&)
{
}

bool SimUnit::StandInput(uint8_t, int, double*) const
{
    // False tells the caller that this unit supplies no value for the channel; the output pointer
    // is left untouched.
    return false;
}
