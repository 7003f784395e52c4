#include "standsim/units/bgarn.h"

#include "standsim/modules/gateway.h"
#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/fuelsensor.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBGARN>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bgarn", &Create), true);

// Board kinds per model (X3, X4, X5), as the unit is built.
const std::array<int, 3> kModelKinds[25] = {
    {0, 0, 0},   {1, 1, 1},  {1, 1, 0},  {1, 1, 6}, {10, 11, 1}, {10, 0, 1}, {2, 4, 1}, {2, 8, 0}, {7, 7, 1},
    {1, 1, 1},   {1, 1, 0},  {0, 0, 0},  {5, 5, 0}, {1, 9, 9},   {2, 8, 1},  {4, 9, 9}, {1, 1, 9}, {2, 2, 0},
    {0, 0, 0},   {0, 0, 0},  {0, 0, 0},  {11, 11, 11}, {3, 0, 0}, {4, 4, 4}, {11, 0, 0},
};

constexpr uint32_t Key(uint16_t index, uint8_t sub)
{
    return static_cast<uint32_t>(index) << 8 | sub;
}

// The DARROT packet the stand sends: 0xFF, then the stuffed 0x04 0x1A request.
constexpr uint8_t kPacketLength = 0x04;
constexpr uint8_t kPacketCode = 0x1A;

} // namespace

SimBGARN::SimBGARN(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
{
    // The model is the number in the device name ("BGARN22").
    const QString name = description.value(QStringLiteral("deviceName")).toString();
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(\\d+)")).match(name);
    model = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (model >= 0 && model < int(sizeof kModelKinds / sizeof kModelKinds[0]))
        kinds = kModelKinds[model];
    // Read when a burst comes; read once here so that a number out of range refuses the scenario.
    CountedPulses(0);
}

int SimBGARN::SocketKind(int socket) const
{
    return socket >= 0 && socket < 3 ? kinds[static_cast<size_t>(socket)] : 0;
}

bool SimBGARN::HasKind(int kind) const
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

const SimM1* SimBGARN::M1() const
{
    return dynamic_cast<const SimM1*>(stand.Module(4));
}

QByteArray SimBGARN::PollSensor() const
{
    // The board polls its sensor with 0x01 0x01, both frames closed by the sensors' check.
    const QByteArray request = fuelsensor::Closed(QByteArray("\x01\x01", 2));
    const SimM1* m1 = M1();
    QByteArray answer;
    if (m1 == nullptr || m1->Current().relayBit != 2 || !m1->Rs485Poll(request, &answer) || answer.size() != 10)
        return QByteArray();
    if (fuelsensor::Closed(answer.left(8)) != answer)
        return QByteArray();
    return answer.left(8);
}

QByteArray SimBGARN::ReadObject(uint16_t index, uint8_t sub) const
{
    const SimM1* m1 = M1();
    if (m1 == nullptr || index < 0x2000)
        return SimUnit::ReadObject(index, sub);
    const SimM1::Settings& m = m1->Current();
    const uint32_t key = Key(index, sub);
    const bool continuous = m.pulseFrequency != 0 && m.pulseCount == 0;
    const long frequencyCode = continuous ? MeasuredFrequencyCode(m.pulseFrequency) : 0;
    const long loopCurrentCode = std::lround(m.dac / 10.0 * 65535.0 / 21.8);

    // Sine input (model 7 and 14): its frequency in half hertz. The stand's sine command carries
    // the frequency in its first field (a whole 16-bit word) and the amplitude in its second.
    if (HasKind(8) && key == Key(0x2500, 1))
        return fuelsensor::Word(long(m.sineAmplitude) * 2);
    // 1-Wire boards report the temperature of the emulated sensor, 0 when none answers.
    if (HasKind(4) && (key == Key(0x2501, 1) || (model == 15 && key == Key(0x6401, 1))))
        return QByteArray(1, m.oneWire ? char(25) : char(0)) + QByteArray(1, 0);
    if (HasKind(4) && key == Key(0x2501, 4))
        return fuelsensor::Word(m.oneWire ? 1 : 0);
    // RS-485 boards keep the sensor's data and a status whose bit 7 says that it answered.
    const bool rs485Object = (model == 17 && (index == 0x2500 || index == 0x2501)) || (model != 17 && index == 0x2502);
    if (HasKind(2) && rs485Object && sub >= 1 && sub <= 4) {
        const QByteArray data = PollSensor();
        if (data.isEmpty())
            return fuelsensor::Word(0);
        switch (sub) {
        case 1: return data.mid(3, 2);
        case 2: return data.mid(5, 2);
        case 3: return data.mid(2, 1) + QByteArray(1, 0);
        default: return fuelsensor::Word(0x80);
        }
    }
    // Resistance input: hundredths of an ohm.
    if (HasKind(9) && index == 0x2202 && (sub == 1 || sub == 2))
        return fuelsensor::Word(long(m.resistance) * 100);
    if (index == 0x6401 && sub >= 1 && sub <= 3) {
        const int kind = SocketKind(sub - 1);
        if (kind == 5) // current input, 154 mA full scale, fed by the M1 DAC
            return fuelsensor::Word(std::lround(m.dac * 65535.0 / 255.0));
        if (kind == 7) // voltage input, 10 V full scale, fed by the external DAC
            return fuelsensor::Word(std::lround(m.externalDac * 5.5 / 4095.0 * 65535.0 / 10.0));
        if (kind == 6) // millivolt input on the inverted external DAC scale
            return fuelsensor::Word(std::lround((992.5 - m.externalDac / 2.0) * 65535.0 / 154.0));
    }
    if (HasKind(1)) {
        // Pulse sensor boards: counter, measured frequency and loop current, in the objects
        // their model gives them.
        const bool x5Alt = model == 4 || model == 5;
        if (model == 14) {
            if (key == Key(0x2503, 2))
                return fuelsensor::Word(pulseCounter);
            if (key == Key(0x2503, 3))
                return fuelsensor::Word(frequencyCode);
            if (key == Key(0x2503, 1))
                return fuelsensor::Word(loopCurrentCode);
        }
        if ((model == 6 || model == 8) && key == Key(0x2500, 2))
            return fuelsensor::Word(frequencyCode);
        if (index == 0x2500 || index == 0x25C1)
            return fuelsensor::Word(pulseCounter);
        if (index == 0x2501 || index == 0x25C2)
            return fuelsensor::Word(frequencyCode);
        if ((index == 0x6401 && !x5Alt) || (index == 0x6401 && x5Alt && sub == 1) || index == 0x25C0)
            return fuelsensor::Word(loopCurrentCode);
    }
    return SimUnit::ReadObject(index, sub);
}

void SimBGARN::OnPulses(int16_t frequency, uint16_t count)
{
    if (frequency != 0 && count != 0 && HasKind(1))
        pulseCounter = static_cast<uint16_t>(pulseCounter + CountedPulses(count));
}

bool SimBGARN::OnUart(const QByteArray& sent, QByteArray* reply)
{
    if (!HasKind(3) || sent.isEmpty() || static_cast<uint8_t>(sent[0]) != 0xFF)
        return false;
    const SimM1* m1 = M1();
    // The board hears the packet port only while the stand has switched its RS-485 interface in.
    if (m1 == nullptr || m1->Current().relayBit != 2) {
        reply->clear();
        return true;
    }
    if (sent.size() >= 3 && static_cast<uint8_t>(sent[1]) == kPacketLength && static_cast<uint8_t>(sent[2]) == kPacketCode) {
        *reply = QByteArray("\xFF\x04\x1A", 3);
        // The packet makes the unit report on CAN: a status message and an empty heartbeat.
        if (auto* gateway = dynamic_cast<SimGateway*>(stand.Module(1))) {
            gateway->Receive(SimCanMessage{static_cast<uint16_t>(0x180 + NodeId()), {0x01, 0xFF}});
            gateway->Receive(SimCanMessage{static_cast<uint16_t>(0x200 + NodeId()), {}});
        }
        return true;
    }
    // Queries and other packets are taken without an answer.
    reply->clear();
    return true;
}

bool SimBGARN::StandInput(uint8_t address, int channel, double* value) const
{
    const SimM1* m1 = M1();
    if (address != 4 || m1 == nullptr)
        return false;
    const uint16_t relays = m1->Current().relayWord;
    if (HasKind(1) && (channel == 3 || channel == 2)) {
        // The +40 V (ADC 3) and +24 V (ADC 2) sensor supplies sag under the stand's loads.
        if (channel == 3)
            *value = (relays & 0x2000) != 0 ? 0.0 : (relays & 0x1800) == 0x1800 ? 38.6 : (relays & 0x0800) != 0 ? 39.3 : 40.0;
        else
            *value = (relays & 0x0400) != 0 ? 0.0 : (relays & 0x0100) != 0 ? 23.1 : (relays & 0x0200) != 0 ? 23.6 : 24.0;
        return true;
    }
    // ADC 1 measures the supply of whichever board the stand has switched in: the 1-Wire board's
    // while the stand emulates its sensor, else the RS-485 board's.
    if (HasKind(4) && channel == 1 && (m1->Current().oneWire || !HasKind(2))) {
        *value = (relays & 0x80) != 0 ? 0.0 : (relays & 0x40) != 0 ? 4.8 : 5.0;
        return true;
    }
    if (HasKind(2) && (channel == 1 || channel == 0)) {
        // +9 V (ADC 1) and +5 V (ADC 0) supplies of the RS-485 board.
        if (channel == 1)
            *value = (relays & 0x80) != 0 ? 0.0 : (relays & 0x40) != 0 ? 8.8 : (relays & 0x20) != 0 ? 8.6 : 9.0;
        else
            *value = (relays & 0x10) != 0 ? 4.4 : (relays & 0x08) != 0 ? 4.9 : 5.0;
        return true;
    }
    return false;
}

// ---- scenario faults and the direction of the pulse sensor ----

long SimBGARN::MeasuredFrequencyCode(int16_t standFrequency) const
{
    // The stand drives the generator with the opposite sign of the frequency it was given, and the
    // unit measures the direction: the code is signed (two's complement in the 16-bit object).
    const long code = std::lround(-int(standFrequency) * 32767.0 / 1500.0);
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(code, -32768L, 32767L)));
}

uint16_t SimBGARN::CountedPulses(uint16_t count) const
{
    // "pulsesLost": a counter that misses this many pulses of every burst.
    const int lost = ScenarioInteger<int>(description, "pulsesLost", 0, 0xFFFF, 0);
    return static_cast<uint16_t>(std::clamp(int(count) - lost, 0, 65535));
}
