#include "standsim/units/bhumra.h"

#include "standsim/modules/m3.h"
#include "standsim/modules/m4.h"
#include "standsim/modules/powersupply.h"
#include "standsim/simstand.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace simhumra {

double TestVolts(const SimStand& stand)
{
    double volts = 0.0;
    for (int channel = 0; channel < 2; ++channel) {
        const SimPowerSupply::Channel& state = stand.PowerSupply().ChannelState(channel);
        if (state.enabled)
            volts += state.voltage / 100.0;
    }
    return volts;
}

double LoadOhms(const SimStand& stand)
{
    // The load box behind M4's supply relays: the relay word of each load, from 1200 ohms down to 8.3.
    struct Load {
        uint16_t word;
        double ohms;
    };
    static constexpr Load kLoads[] = {
        {0x8002, 1200}, {0x4001, 1100}, {0x8008, 1000}, {0x4004, 900}, {0x8020, 800}, {0x4010, 700},
        {0x8200, 600},  {0x0012, 500},  {0x0048, 400},  {0x0006, 300}, {0x1201, 250}, {0x8848, 200},
        {0x0604, 150},  {0xA060, 100},  {0x4606, 75},   {0x000B, 50},  {0x002D, 33},  {0x340D, 25},
        {0x003F, 20},   {0x023F, 16.6}, {0x033F, 14.2}, {0x0B3F, 12.5}, {0x0F3F, 11.1}, {0x2F3F, 10},
        {0x3F3F, 9},    {0x7F3F, 8.3},
    };
    const auto* m4 = static_cast<const SimM4*>(stand.Module(6));
    const uint16_t word = m4 != nullptr ? m4->Word(1) : 0;
    for (const Load& load : kLoads) {
        if (load.word == word)
            return load.ohms;
    }
    return 0.0;
}

namespace {

const SimM3* M3Of(const SimStand& stand)
{
    return static_cast<const SimM3*>(stand.Module(5));
}

bool ContactBit(const SimStand& stand, int line, int bit)
{
    const SimM3* m3 = M3Of(stand);
    if (m3 == nullptr || line < 1 || line > 24)
        return false;
    const int index = line - 1;
    return (m3->Contacts()[static_cast<size_t>(5 - index / 4)] >> (2 * (index % 4) + bit) & 1) != 0;
}

} // namespace

bool PlusContact(const SimStand& stand, int line)
{
    return ContactBit(stand, line, 0);
}

bool MinusContact(const SimStand& stand, int line)
{
    return ContactBit(stand, line, 1);
}

bool UvsOn(const SimStand& stand)
{
    const SimM3* m3 = M3Of(stand);
    return m3 != nullptr && (m3->TestWord() & 0x80) != 0;
}

bool SupplyChannelCurrent(const SimStand& stand, const SimUnit& unit, int channel, const double* inputVolts,
                          int inputs, double* amps)
{
    if (channel == 0 || channel == 1) {
        const double ohms = LoadOhms(stand);
        double total = ohms > 0.0 ? TestVolts(stand) / ohms : 0.0;
        for (int i = 0; i < inputs; ++i)
            total += inputVolts[i] / kInputOhms;
        *amps = total;
        return true;
    }
    if (channel == 2) {
        const SimPowerSupply::Channel& own = stand.PowerSupply().ChannelState(2);
        *amps = own.enabled ? unit.SupplyCurrent(own.voltage / 100.0) : 0.0;
        return true;
    }
    return false;
}

uint8_t Count(double volts, double scale)
{
    return static_cast<uint8_t>(std::lround(std::clamp(volts * 255.0 / scale, 0.0, 255.0)));
}

uint8_t M3Byte(double volts)
{
    // M3 reads 2.56 V over a 1:100 divider in thirds of its 8-bit range.
    return static_cast<uint8_t>(std::lround(std::clamp(volts * 3.0 * 255.0 / 256.0, 0.0, 255.0)));
}

void Input::Sample(uint8_t count)
{
    if (count >= high)
        state = true;
    else if (count <= low)
        state = false;
}

} // namespace simhumra

namespace {

// The keys of the model on the default bench; other models take theirs from the scenario ("keys").
const char kModel3Keys[] = "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 7-8 01/00; K5 9-10 01/11; K6 11-12 01/00; "
                           "K7 11-14 01/00; K8 15-17 01/01; K9 17-18 01/00; K10 7-19 01/01; K11 21-22 01/00; "
                           "K12 23-24 01/00";

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBHUMRA>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bhumra", &Create), true);

} // namespace

SimBHUMRA::SimBHUMRA(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
    const QJsonValue wiring = description.value(QStringLiteral("keys"));
    if (wiring.isString()) {
        keys = ParseKeys(wiring.toString());
    } else {
        const QString name = description.value(QStringLiteral("deviceName")).toString();
        const QRegularExpressionMatch model = QRegularExpression(QStringLiteral("\\d+")).match(name);
        if (model.hasMatch() && model.captured(0).toInt() == 3)
            keys = ParseKeys(QString::fromLatin1(kModel3Keys));
    }
}

std::vector<SimBHUMRA::Key> SimBHUMRA::ParseKeys(const QString& text)
{
    static const QRegularExpression entry(QStringLiteral("^\\s*K(\\d+)\\s+(\\d+)-(\\d+)\\s+([01])([01])/([01])([01])\\s*$"));
    std::vector<Key> parsed;
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        const QRegularExpressionMatch match = entry.match(piece);
        if (!match.hasMatch())
            continue;
        Key key;
        key.key = match.captured(1).toInt();
        key.from = match.captured(2).toInt();
        key.to = match.captured(3).toInt();
        if (key.key < 1 || key.key > 12 || key.from < 1 || key.from > kLines || key.to < 1 || key.to > kLines)
            continue;
        key.offUvs = match.captured(4) == QLatin1String("1");
        key.onUvs = match.captured(5) == QLatin1String("1");
        key.offNoUvs = match.captured(6) == QLatin1String("1");
        key.onNoUvs = match.captured(7) == QLatin1String("1");
        parsed.push_back(key);
    }
    return parsed;
}

std::array<double, SimBHUMRA::kLines> SimBHUMRA::LineVolts() const
{
    const double test = simhumra::TestVolts(stand);
    std::array<double, kLines> fed{};
    for (int line = 1; line <= kLines; ++line) {
        if (simhumra::PlusContact(stand, line) && !simhumra::MinusContact(stand, line))
            fed[static_cast<size_t>(line - 1)] = test;
    }
    // Keys work only through their relay (relay 1 for K1-K4, 2 for K5-K8, 3 for K9-K12), and pass on
    // what the contacts feed; a key that reads 0 on its own fed line shorts it.
    std::array<double, kLines> volts = fed;
    const bool uvs = simhumra::UvsOn(stand);
    for (const Key& key : keys) {
        if ((relays >> ((key.key - 1) / 4) & 1) == 0)
            continue;
        const bool on = (keyWord >> (key.key - 1) & 1) != 0;
        const bool reads = uvs ? (on ? key.onUvs : key.offUvs) : (on ? key.onNoUvs : key.offNoUvs);
        const size_t from = static_cast<size_t>(key.from - 1);
        const size_t to = static_cast<size_t>(key.to - 1);
        if (simhumra::MinusContact(stand, key.to))
            continue;
        if (reads && fed[from] > 0.0)
            volts[to] = std::max(volts[to], fed[from]);
        else if (!reads && from == to)
            volts[to] = 0.0;
    }
    return volts;
}

void SimBHUMRA::Sample() const
{
    DropHysteresis();
    const std::array<double, kLines> volts = LineVolts();
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i].Sample(simhumra::Count(volts[i], simhumra::kInputScale));
}

QByteArray SimBHUMRA::ReadObject(uint16_t index, uint8_t sub) const
{
    const bool line = sub >= 1 && sub <= kLines;
    switch (index) {
    case 0x2101:
    case 0x2102:
        if (!line)
            return {};
        return QByteArray(1, static_cast<char>(index == 0x2101 ? inputs[sub - 1u].high : inputs[sub - 1u].low));
    case 0x2200:
        if (!line)
            return {};
        Sample();
        return QByteArray(1, static_cast<char>(simhumra::Count(LineVolts()[sub - 1u], simhumra::kInputScale)));
    case 0x6000: {
        if (sub < 1 || sub > 3)
            return {};
        Sample();
        uint8_t bits = 0;
        for (int bit = 0; bit < 8; ++bit)
            bits |= static_cast<uint8_t>(inputs[static_cast<size_t>(8 * (sub - 1) + bit)].state) << bit;
        return QByteArray(1, static_cast<char>(bits));
    }
    case 0x6200:
        return sub == 1 ? QByteArray(1, static_cast<char>(relays)) : QByteArray();
    case 0x6300:
        return sub == 1 ? QByteArray({static_cast<char>(keyWord & 0xFF), static_cast<char>(keyWord >> 8)}) : QByteArray();
    default:
        return SimUnit::ReadObject(index, sub);
    }
}

bool SimBHUMRA::WriteObject(uint16_t index, uint8_t sub, const QByteArray& value)
{
    const bool line = sub >= 1 && sub <= kLines;
    switch (index) {
    case 0x2101:
    case 0x2102:
        if (!line || value.isEmpty())
            return false;
        (index == 0x2101 ? inputs[sub - 1u].high : inputs[sub - 1u].low) = static_cast<uint8_t>(value[0]);
        break;
    case 0x6200:
        if (sub != 1 || value.isEmpty())
            return false;
        relays = static_cast<uint8_t>(value[0] & 7);
        break;
    case 0x6300:
        if (sub != 1 || value.size() < 2)
            return false;
        keyWord = static_cast<uint16_t>(static_cast<uint8_t>(value[0]) | static_cast<uint8_t>(value[1]) << 8);
        break;
    default:
        return SimUnit::WriteObject(index, sub, value);
    }
    Sample();
    return true;
}

bool SimBHUMRA::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3) {
        const auto lines = LineVolts();
        return simhumra::SupplyChannelCurrent(stand, *this, channel, lines.data(), kLines, value);
    }
    if (address == 5 && (channel == 0 || channel == 1)) {
        // The stand measures the test supply between its plus (channel 0) and minus (channel 1) rails.
        *value = channel == 0 ? simhumra::M3Byte(simhumra::TestVolts(stand)) : 0.0;
        return true;
    }
    return false;
}

void SimBHUMRA::DropHysteresis() const
{
    // "noHysteresis": [line numbers]: inputs whose logic-0 threshold sits just under the logic-1
    // threshold, whatever the stand wrote, so they fall back to 0 inside the band.
    for (const QJsonValue& line : description.value(QStringLiteral("noHysteresis")).toArray()) {
        const int index = line.toInt() - 1;
        if (index < 0 || index >= kLines)
            continue;
        simhumra::Input& input = inputs[static_cast<size_t>(index)];
        input.low = static_cast<uint8_t>(input.high > 0 ? input.high - 1 : 0);
    }
}
