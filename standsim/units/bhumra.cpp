/*
 * Models how 24 input lines read under the stand's supply contacts and the unit's own relays and
 * keys, and serves the result through the object dictionary. LineVolts() derives the voltages
 * afresh from the contacts, relays and keyWord; Sample() turns them into counts for the inputs,
 * whose state lasts from one sample to the next. Accepted writes handled here end in Sample(), and
 * reads of logic states or counts sample first, so a contact changed by the stand shows at the
 * next such read. StandInput() derives the supply current from the same voltages.
 */
#include "standsim/units/bhumra.h"

#include "standsim/modules/m3.h"
#include "standsim/modules/m4.h"
#include "standsim/modules/powersupply.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The keys of the model on the default bench; other models take theirs from the scenario ("keys").
const char kModel3Keys[] = "K1 1-2 01/00; K2 1-4 01/00; K3 5-6 01/00; K4 7-8 01/00; K5 9-10 01/11; K6 11-12 01/00; "
                           "K7 11-14 01/00; K8 15-17 01/01; K9 17-18 01/00; K10 7-19 01/01; K11 21-22 01/00; "
                           "K12 23-24 01/00";

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBHUMRA>(stand, description);
}

// Runs during static initialization; the comma expression makes the constant true whatever the
// registration call returns.
const bool registered = (RegisterSimUnitFamily("bhumra", &Create), true);

} // namespace

SimBHUMRA::SimBHUMRA(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
    // Read when the stand samples; read once here so that a number out of range refuses the scenario.
    ScenarioIntegers<int>(description, "noHysteresis", 1, kLines);
    // A "keys" string replaces the built-in wiring even when none of its entries parse. Without
    // one, the first run of digits in deviceName must equal 3 to get kModel3Keys; other names,
    // "13" among them, leave the unit without keys.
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
        // toInt() gives 0 for a number too large for int, so this test drops such entries too.
        // What passes can be used in LineVolts() as array index and shift count without another
        // check.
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
    const double test = testsupply::TestVolts(stand);
    std::array<double, kLines> fed{};
    for (int line = 1; line <= kLines; ++line) {
        // A line with both contacts closed counts as tied to minus and stays at 0 V.
        if (testsupply::PlusContact(stand, line) && !testsupply::MinusContact(stand, line))
            fed[static_cast<size_t>(line - 1)] = test;
    }
    // Keys work only through their relay (relay 1 for K1-K4, 2 for K5-K8, 3 for K9-K12), and pass on
    // what the contacts feed; a key that reads 0 on its own fed line shorts it.
    std::array<double, kLines> volts = fed;
    const bool uvs = testsupply::UvsOn(stand);
    for (const Key& key : keys) {
        // Four keys share a relay bit: K5 gives (5 - 1) / 4 = 1, so it needs bit 1 of relays,
        // which is relay 2.
        if ((relays >> ((key.key - 1) / 4) & 1) == 0)
            continue;
        const bool on = (keyWord >> (key.key - 1) & 1) != 0;
        // For "K1 1-2 01/00" with UVS on and the key on, reads is true and W2 takes the voltage of
        // W1; with UVS off it is false in both key positions.
        const bool reads = uvs ? (on ? key.onUvs : key.offUvs) : (on ? key.onNoUvs : key.offNoUvs);
        const size_t from = static_cast<size_t>(key.from - 1);
        const size_t to = static_cast<size_t>(key.to - 1);
        // A target tied to minus was never fed, so skipping the key leaves it at 0 V.
        if (testsupply::MinusContact(stand, key.to))
            continue;
        // The source is taken from fed, not volts, so keys do not chain and their order cannot
        // pass voltage on: with K8 15-17 and K9 17-18 both conducting, feeding W15 raises W17 but
        // not W18. std::max keeps a target's own feed.
        if (reads && fed[from] > 0.0)
            volts[to] = std::max(volts[to], fed[from]);
        else if (!reads && from == to)
            volts[to] = 0.0;
    }
    return volts;
}

void SimBHUMRA::Sample() const
{
    // Must come before the sampling loop, so that the inputs are compared with the lowered band
    // and not with the threshold the stand wrote.
    DropHysteresis();
    const std::array<double, kLines> volts = LineVolts();
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs[i].Sample(testsupply::Count(volts[i], testsupply::kInputScale));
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
        // Advances the input states as well, although the returned count comes straight from the
        // line voltage.
        Sample();
        return QByteArray(1, static_cast<char>(testsupply::Count(LineVolts()[sub - 1u], testsupply::kInputScale)));
    case 0x6000: {
        if (sub < 1 || sub > 3)
            return {};
        Sample();
        uint8_t bits = 0;
        // Each sub-index packs eight lines, lowest line in bit 0: sub 2, bit 3 is inputs[11],
        // which is W12.
        for (int bit = 0; bit < 8; ++bit)
            bits |= static_cast<uint8_t>(inputs[static_cast<size_t>(8 * (sub - 1) + bit)].state) << bit;
        return QByteArray(1, static_cast<char>(bits));
    }
    case 0x6200:
        return sub == 1 ? QByteArray(1, static_cast<char>(relays)) : QByteArray();
    case 0x6300:
        // The key word's two bytes, low byte first. (A braced pair of chars would pick the
        // (size, fill) constructor: lo copies of hi.)
        if (sub != 1)
            return QByteArray();
        return QByteArray(1, static_cast<char>(keyWord & 0xFF)) + QByteArray(1, static_cast<char>(keyWord >> 8));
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
        // Three relays exist, so higher bits are dropped and do not read back: writing 0x0F reads
        // as 0x07.
        relays = static_cast<uint8_t>(value[0] & 7);
        break;
    case 0x6300:
        if (sub != 1 || value.size() < 2)
            return false;
        // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended and setting
        // high bits of the word. Bytes 0x01 0x08 give 0x0801, which is K1 and K12 on.
        keyWord = static_cast<uint16_t>(static_cast<uint8_t>(value[0]) | static_cast<uint8_t>(value[1]) << 8);
        break;
    default:
        return SimUnit::WriteObject(index, sub, value);
    }
    // Lets the new thresholds, relays or keys act on the input states at once, without waiting for
    // the next read.
    Sample();
    return true;
}

bool SimBHUMRA::StandInput(uint8_t address, int channel, double* value) const
{
    if (address == 3) {
        const auto lines = LineVolts();
        return testsupply::SupplyChannelCurrent(stand, *this, channel, lines.data(), kLines, value);
    }
    if (address == 5 && (channel == 0 || channel == 1)) {
        // The stand measures the test supply between its plus (channel 0) and minus (channel 1) rails.
        *value = channel == 0 ? testsupply::M3Byte(testsupply::TestVolts(stand)) : 0.0;
        return true;
    }
    return false;
}

void SimBHUMRA::DropHysteresis() const
{
    // "noHysteresis": [line numbers]: inputs whose logic-0 threshold sits just under the logic-1
    // threshold, whatever the stand wrote, so they fall back to 0 inside the band.
    for (int line : ScenarioIntegers<int>(description, "noHysteresis", 1, kLines)) {
        const int index = line - 1;
        testsupply::Input& input = inputs[static_cast<size_t>(index)];
        // A high threshold of 100 gives a low one of 99. At 0 the low threshold stays 0, since 0 -
        // 1 would wrap to 255 in the byte. The value is stored, so object 0x2102 reads it back in
        // place of what was written.
        input.low = static_cast<uint8_t>(input.high > 0 ? input.high - 1 : 0);
    }
}
