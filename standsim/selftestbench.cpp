#include "standsim/selftestbench.h"

#include "standsim/modules/powersupply.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/fuelsensor.h"
#include "standsim/units/simunit.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Where the fixture's devices sit: the relay bit that routes M1's serial port and the stand lines
// (mask byte index, bits) that connect the connector.
struct Connector {
    uint8_t relayBit;
    std::initializer_list<std::pair<int, uint8_t>> lines;
};
const Connector kRs232{0x01, {{2, 0xC0}}};
const Connector kRs485{0x02, {{0, 0x60}, {2, 0x80}, {7, 0x08}}};
const Connector kUart{0x80, {}};

constexpr uint32_t kRonkRate = 2400;
// The power-load words with which the self test connects its meters.
constexpr uint16_t kVoltageMeterWiring = 0x1808;
constexpr uint16_t kPwmMeterWiring = 0x0880;

bool Reaches(const SimM1::Settings& settings, const Connector& connector)
{
    if (settings.relayBit != connector.relayBit)
        return false;
    if (connector.lines.size() == 0)
        return std::all_of(settings.lines.begin(), settings.lines.end(), [](uint8_t byte) { return byte == 0; });
    for (const auto& [index, bits] : connector.lines) {
        if ((settings.lines[static_cast<size_t>(index)] & bits) != bits)
            return false;
    }
    return true;
}

// The loop-backs need M1's port in its plain UART mode.
bool PlainUart(const SimM1::Settings& settings)
{
    return settings.uartMode[0] == 0 && settings.uartMode[1] == 1;
}


} // namespace

SimSelfTestBench::SimSelfTestBench(SimStand& stand)
    : stand(stand)
{
}

void SimSelfTestBench::Reset(const QJsonObject& scenario)
{
    const QJsonObject own = scenario.value(QStringLiteral("selfTest")).toObject();
    rs232 = own.value(QStringLiteral("rs232")).toString(QStringLiteral("loop"));
    uart = own.value(QStringLiteral("uart")).toString(QStringLiteral("loop"));
    ronkKinds.clear();
    const QJsonValue ronk = own.value(QStringLiteral("ronk"));
    if (ronk.isArray()) {
        for (const QJsonValue& kind : ronk.toArray())
            ronkKinds << kind.toString(QStringLiteral("ok"));
    } else {
        ronkKinds << ronk.toString(QStringLiteral("ok"));
    }
    if (ronkKinds.isEmpty())
        ronkKinds << QStringLiteral("ok");
    ronkRequests = 0;

    // ADC bytes; a list shorter than its readings leaves the rest at their defaults.
    const std::vector<uint8_t> meter = ScenarioIntegers<uint8_t>(own, "meter", 0, 255);
    meterPlus = meter.size() > 0 ? meter[0] : 36;
    meterMinus = meter.size() > 1 ? meter[1] : 0;
    const std::vector<uint8_t> pwmValues = ScenarioIntegers<uint8_t>(own, "pwm", 0, 255);
    const uint8_t defaults[3] = {10, 5, 50};
    for (size_t i = 0; i < 3; ++i)
        pwm[i] = i < pwmValues.size() ? pwmValues[i] : defaults[i];
}

QByteArray SimSelfTestBench::RonkRequest()
{
    return fuelsensor::Closed(QByteArray("\x01\x01\x00\x00", 4));
}

QByteArray SimSelfTestBench::RonkAnswer()
{
    // Address 1, the readings of a type 2 sensor (564, 16 and 5 with both status bits set), six
    // spare bytes.
    return fuelsensor::Closed(QByteArray("\x01\x05\x34\x82\x10\x00\x03\x00\x00\x00\x00\x00\x00", 13));
}

QByteArray SimSelfTestBench::Plug(const QString& kind, const QByteArray& sent)
{
    if (kind == QLatin1String("none"))
        return QByteArray();
    QByteArray back = sent;
    if (kind == QLatin1String("short"))
        back.chop(1);
    else if (kind == QLatin1String("altered") && back.size() > 4)
        back[4] = static_cast<char>(~back[4]);
    return back;
}

bool SimSelfTestBench::RonkPowered() const
{
    // The sensor hangs on supply channel 0.
    const SimPowerSupply::Channel& channel = stand.PowerSupply().ChannelState(0);
    return channel.enabled && channel.voltage >= 500;
}

QString SimSelfTestBench::NextRonkKind()
{
    const int index = std::min(ronkRequests, static_cast<int>(ronkKinds.size()) - 1);
    ++ronkRequests;
    return ronkKinds.at(index);
}

bool SimSelfTestBench::OnUart(const SimM1::Settings& settings, const QByteArray& sent, QByteArray* reply)
{
    if (Reaches(settings, kRs232) && PlainUart(settings)) {
        *reply = Plug(rs232, sent);
        return true;
    }
    if (Reaches(settings, kUart) && PlainUart(settings)) {
        *reply = Plug(uart, sent);
        return true;
    }
    if (!Reaches(settings, kRs485))
        return false;
    // On the RS-485 line only the sensor listens; it answers its own request at its own rate.
    reply->clear();
    if (!RonkPowered() || settings.uartRate != kRonkRate || sent != RonkRequest())
        return true;
    const QString kind = NextRonkKind();
    QByteArray answer = RonkAnswer();
    if (kind == QLatin1String("none"))
        return true;
    if (kind == QLatin1String("badCrc"))
        answer[13] = static_cast<char>(answer[13] ^ 0x5A);
    else if (kind == QLatin1String("wrongAddress"))
        answer = fuelsensor::Closed(QByteArray(1, '\x02') + answer.mid(1, 12));
    else if (kind == QLatin1String("short"))
        answer.chop(1);
    *reply = answer;
    return true;
}

bool SimSelfTestBench::MeterInput(uint16_t powerLoad, int channel, double* value) const
{
    if (powerLoad == kVoltageMeterWiring && (channel == 0 || channel == 1)) {
        *value = channel == 0 ? meterPlus : meterMinus;
        return true;
    }
    if (powerLoad == kPwmMeterWiring && channel >= SimPwmPeriod && channel <= SimPwmDuty) {
        *value = pwm[channel - SimPwmPeriod];
        return true;
    }
    return false;
}
