/*
 * Turns the stand's present stimuli into raw codes for object 0x6401. The constructor parses the
 * "inputs" text into lines once, and a line's position in that list is its sub-index. A read picks
 * the line's stimulus, divides it by the full scale and encodes the result, so nothing is sampled
 * or kept between reads.
 */
#include "standsim/units/bpalor.h"

#include "standsim/modules/m1.h"
#include "standsim/modules/powersupply.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/testsupply.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBPALOR>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bpalor", &Create), true);

// The channel that supplies the unit itself; channels 0 and 1 carry the input voltage.
constexpr int kOwnSupplyChannel = 2;

// Narrowing to 16 bits keeps the two's complement pattern and the low byte goes first, so -2
// becomes FE FF.
QByteArray Code16(long code)
{
    const auto value = static_cast<uint16_t>(code);
    QByteArray bytes;
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
    return bytes;
}

constexpr double kMinFullScale = 0.01;
constexpr double kMaxFullScale = 100000.0;

} // namespace

// A skipped entry takes no place, so the lines after it move down: in "V4500 x mV150" the shunt
// line is sub-index 2. The pattern allows no sign or exponent, and a scale of zero is skipped like
// an unreadable entry.
std::vector<SimBPALOR::Line> SimBPALOR::ParseLines(const QString& text)
{
    static const QRegularExpression entry(QStringLiteral("^(V|A|mV)(\\d+(?:\\.\\d+)?)$"));
    std::vector<Line> parsed;
    for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = entry.match(piece);
        const double scale = match.hasMatch() ? match.captured(2).toDouble() : 0.0;
        if (scale <= 0.0)
            continue;
        Line line;
        line.kind = match.captured(1) == QLatin1String("V") ? Line::Volts : Line::Millivolts;
        line.fullScale = scale;
        parsed.push_back(line);
    }
    return parsed;
}

SimBPALOR::SimBPALOR(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , lines(ParseLines(description.value(QStringLiteral("inputs")).toString()))
    , deadLines(ScenarioIntegers<int>(description, "deadInputs", 1, 8))
{
    // A full scale divides every reading of its line.
    for (const Line& line : lines) {
        // Written as a negated range so that a NaN would be refused too. A scale of 0.005 gets
        // this far and is refused, while 0 was already dropped by ParseLines.
        if (!(line.fullScale >= kMinFullScale && line.fullScale <= kMaxFullScale))
            ScenarioNumberCheck::Refuse(description, QStringLiteral("inputs"),
                                        QStringLiteral("a list of full scales from %1 to %2, such as \"V4500 A152.78\"")
                                            .arg(kMinFullScale)
                                            .arg(kMaxFullScale));
    }
}

double SimBPALOR::InputVolts() const
{
    return testsupply::TestVolts(stand);
}

double SimBPALOR::ShuntMillivolts() const
{
    // The stand's shunt source: DAC code 2000 is 0 mV, each code step half a millivolt.
    const auto* m1 = static_cast<const SimM1*>(stand.Module(4));
    // Code 1700 gives 150 mV and code 2300 gives -150 mV; without an M1 the shunt reads 0.
    return m1 != nullptr ? 1000.0 - m1->Current().externalDac / 2.0 : 0.0;
}

QByteArray SimBPALOR::ReadObject(uint16_t index, uint8_t sub) const
{
    if (index != 0x6401)
        return SimUnit::ReadObject(index, sub);
    if (sub < 1 || sub > 8)
        return {};
    // A sub-index from 1 to 8 with no configured line still answers with a zero code, just as a
    // dead line does; outside that range the reply is empty.
    if (sub > lines.size() || std::find(deadLines.begin(), deadLines.end(), int(sub)) != deadLines.end())
        return Code16(0);
    const Line& line = lines[sub - 1u];
    // Voltage codes are unsigned: 2250 V on a 4500 V scale is 32767.5, rounded to 32768. Negative
    // input stops at 0 and overrange at 65535.
    if (line.kind == Line::Volts)
        return Code16(std::clamp(std::lround(InputVolts() / line.fullScale * 65535.0), 0L, 65535L));
    // Shunt codes are signed, with full scale at 32767: -150 mV on a 150 mV scale gives -32767,
    // and only overrange reaches -32768.
    return Code16(std::clamp(std::lround(ShuntMillivolts() / line.fullScale * 32767.0), -32768L, 32767L));
}

bool SimBPALOR::StandInput(uint8_t address, int channel, double* value) const
{
    if (address != 3)
        return false;
    // The input channels feed only the measuring inputs; the unit draws from its own channel.
    const SimPowerSupply::Channel& own = stand.PowerSupply().ChannelState(kOwnSupplyChannel);
    *value = channel == kOwnSupplyChannel && own.enabled ? SupplyCurrent(own.voltage / 100.0) : 0.0;
    return true;
}
