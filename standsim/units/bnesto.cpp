#include "standsim/units/bnesto.h"

#include "standsim/modules/m1.h"
#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"
#include "standsim/units/fuelsensor.h"
#include "standsim/units/testsupply.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBNESTO>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("bnesto", &Create), true);

// The unit's framed status request (0xBB 0x1A 0x1B) and its answer.
const QByteArray kStatusRequest("\x7E\xBB\x1A\x1B\x9B\xA3\x7E", 7);
const QByteArray kStatusAnswer("\x7E\xAA\x01\x02\x7E", 5);

// A logic input reads 1 from this many volts on.
constexpr double kLogicVolts = 10.0;
// The measured frequency is reported in fifths of a hertz, so the window's 8000 Hz still fits the
// 16-bit object.
constexpr int kSineDivider = 5;

} // namespace

SimBNESTO::SimBNESTO(SimStand& stand, const QJsonObject& description)
    : SimUnit(stand, description)
    , systemVolts(ScenarioReal(description, "systemVolts", 0.0, 1000.0, 9.0))
    , fuelSilent(description.value(QStringLiteral("fuelSilent")).toBool(false))
    , rs485Silent(description.value(QStringLiteral("rs485Silent")).toBool(false))
    , ussDead(description.value(QStringLiteral("ussDead")).toBool(false))
    , logicStuck(description.value(QStringLiteral("logicStuck")).toBool(false))
    , frequencyScale(ScenarioReal(description, "frequencyScale", 0.0, 100.0, 1.0))
    , usbVolts(ScenarioReal(description, "usbVolts", 0.0, 1000.0, 5.0))
    , openStuck(description.value(QStringLiteral("openStuck")).toBool(false))
    , clockSilent(description.value(QStringLiteral("clockSilent")).toBool(false))
    // The counter object holds 32 bits.
    , counter(ScenarioInteger<uint32_t>(description, "ussStart", 0, 0xFFFFFFFF, 1000))
{
}

double SimBNESTO::CounterNow() const
{
    return counter + rate * SimStandSecondsSince(counterTimeMs);
}

QByteArray SimBNESTO::ReadObject(uint16_t index, uint8_t sub) const
{
    const auto* m1 = dynamic_cast<const SimM1*>(stand.Module(4));
    if (m1 == nullptr)
        return SimUnit::ReadObject(index, sub);
    const SimM1::Settings& m = m1->Current();
    using fuelsensor::Word;

    if (index == 0x2103 && sub == 0) {
        // Input k is fed when its contact and the common return (contact 13 to minus) are closed.
        uint16_t bits = 0;
        const bool fed = testsupply::MinusContact(stand, 13) && testsupply::TestVolts(stand) >= kLogicVolts;
        for (int k = 1; k <= kInputs; ++k) {
            if (fed && testsupply::PlusContact(stand, k) && !logicStuck)
                bits = static_cast<uint16_t>(bits | 1u << (k - 1));
        }
        return Word(bits);
    }
    if (index == 0x2011 && sub >= 1 && sub <= 4) {
        const QByteArray sensor = fuelSilent ? QByteArray() : fuelsensor::Poll(stand, 15);
        if (sub == 4)
            return QByteArray(1, sensor.isEmpty() ? char(0) : char(1));
        return sensor.isEmpty() ? Word(0) : sensor.mid(2 * sub, 2);
    }
    if (index == 0x2200 && sub == 2)
        return QByteArray(1, char(kSineDivider));
    if (index == 0x2200 && sub == 1) {
        // The module keeps the command's 16-bit word as sineAmplitude and its byte as sineFrequency:
        // the stand sends the frequency as the word and the amplitude as the byte.
        const bool running = m.sineFrequency != 0;
        return Word(running ? std::lround(m.sineAmplitude * frequencyScale * kSineDivider) : 0);
    }
    if (index == 0x2050 && (sub == 5 || sub == 6))
        return fuelsensor::Long(static_cast<uint32_t>(static_cast<int64_t>(std::floor(CounterNow()))));
    if (index == 0x2004 && sub == 0) {
        // Released, pressed, released: the switches are pressed at every third read, from the second.
        const bool pressed = !openStuck && openReads % 3 == 1;
        ++openReads;
        return QByteArray(1, pressed ? char(0) : char(1));
    }
    if (index == 0x2070 && sub >= 1 && sub <= 7) {
        if (clockSilent)
            return QByteArray();
        const QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3), Qt::UTC)
                                  .addSecs(static_cast<qint64>(SimStandMs() / 1000));
        switch (sub) {
        case 1: return QByteArray(1, static_cast<char>(now.date().day()));
        case 2: return QByteArray(1, static_cast<char>(now.date().month()));
        case 3: return Word(now.date().year());
        case 4: return QByteArray(1, static_cast<char>(now.time().hour()));
        case 5: return QByteArray(1, static_cast<char>(now.time().minute()));
        case 6: return QByteArray(1, static_cast<char>(now.time().second()));
        default: return QByteArray(1, char(3));
        }
    }
    return SimUnit::ReadObject(index, sub);
}

bool SimBNESTO::OnUart(const QByteArray& sent, QByteArray* reply)
{
    *reply = sent == kStatusRequest && !rs485Silent ? kStatusAnswer : QByteArray();
    return true;
}

void SimBNESTO::OnPulses(int16_t frequency, uint16_t count)
{
    counter = CounterNow();
    counterTimeMs = SimStandMs();
    rate = 0.0;
    if (ussDead || frequency == 0)
        return;
    // The unit counts up for the frequency the technician asked for, the opposite of the stand's.
    const double direction = frequency < 0 ? 1.0 : -1.0;
    if (count != 0)
        counter += direction * count;
    else
        rate = direction * std::abs(int(frequency));
}

bool SimBNESTO::StandInput(uint8_t address, int channel, double* value) const
{
    const auto* m1 = dynamic_cast<const SimM1*>(stand.Module(4));
    if (address != 4 || m1 == nullptr)
        return false;
    const bool powered = Powered();
    const uint16_t relays = m1->Current().relayWord;
    switch (channel) {
    case 5: *value = powered ? systemVolts : 0.0; return true;
    case 1: *value = !powered || (relays & 0x80) != 0 ? 0.0 : (relays & 0x60) != 0 ? 8.7 : 9.0; return true;
    case 2: *value = powered ? 12.0 : 0.0; return true;
    case 0: *value = !powered ? 0.0 : (relays & 0x10) != 0 ? usbVolts - 0.3 : usbVolts; return true;
    default: return false;
    }
}
