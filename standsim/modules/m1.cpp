/*
 * Simulates the stand module that drives a unit's lines and measures them. Command stores what the
 * program sets in settings, which State reads back and the self-test bench receives with each UART
 * exchange. Received UART bytes and CAN messages wait in separate buffers until a command fetches
 * them. Pulses and ADC readings go to the active unit if it is powered, while CAN messages go to
 * all units that answer on CAN. Reset has to run before the scenario's voltages and UART rules
 * take effect.
 */
#include "standsim/modules/m1.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Five header bytes and eight data bytes, so one answer has room for 248 / 13 = 19 records.
constexpr size_t kRecordSize = 13;
constexpr size_t kRecordsPerAnswer = (251 - 3) / kRecordSize;
// [code, n, data..., 0x0D] within a 251-byte payload.
constexpr int kMaxUartAnswer = 247;

QByteArray BytesOf(const QJsonObject& entry, const char* key)
{
    QByteArray bytes;
    for (uint8_t byte : ScenarioIntegers<uint8_t>(entry, key, 0, 255))
        bytes.append(static_cast<char>(byte));
    return bytes;
}

// Gives the lowest bytes of value, highest first: 0x1234 with two bytes becomes 12 34. Higher bits
// that do not fit are dropped.
std::vector<uint8_t> BigEndian(uint32_t value, int bytes)
{
    std::vector<uint8_t> out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i) & 0xFF));
    return out;
}

std::vector<uint8_t> ToVector(const QByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// "adc.3" -> 3 for the prefix "adc."; -1 otherwise.
int IndexAfter(const std::string& name, const std::string& prefix, int limit)
{
    // A bare prefix such as "adc." is refused here, since without digits the loop below would
    // return index 0.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size())
        return -1;
    int index = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // Testing index before adding the next digit stops long numbers early, so index cannot
        // overflow. With a limit of 4, "adc.3" gives 3, "adc.4" gives -1, and "adc.99" stops at
        // its second digit.
        if (name[i] < '0' || name[i] > '9' || index > limit)
            return -1;
        index = index * 10 + (name[i] - '0');
    }
    return index < limit ? index : -1;
}

} // namespace

SimM1::SimM1(SimStand& stand)
    : SimModule(stand, 4)
{
}

void SimM1::Reset()
{
    // Everything is cleared before the scenario is read; otherwise a second reset would append the
    // same UART rules again and keep old voltages on channels the scenario leaves out.
    settings = Settings();
    adcVolts = {};
    uartRules.clear();
    uartReceived.clear();
    uartSent.clear();
    canQueue.clear();
    pulsesDelivered = 0;
    dateTime = {};

    // "modules": {"4": {"adc": [volts per channel], "uartPeer": [{"request": [..], "reply": [..]}]}}
    const QJsonObject own = stand.Scenario().value(QStringLiteral("modules")).toObject().value(QStringLiteral("4")).toObject();
    // The ADC answers volts as a whole byte and hundredths.
    const std::vector<double> adc = ScenarioReals(own, "adc", 0.0, 255.99);
    // Surplus voltages in the scenario are ignored, and channels without one stay at 0 V.
    std::copy_n(adc.begin(), std::min(adc.size(), adcVolts.size()), adcVolts.begin());
    for (const QJsonValue& rule : own.value(QStringLiteral("uartPeer")).toArray()) {
        const QJsonObject entry = rule.toObject();
        uartRules.push_back(UartRule{BytesOf(entry, "request"), BytesOf(entry, "reply")});
    }
}

// Null when no unit is active or the active one has no power, so callers have to test the result
// before use.
SimUnit* SimM1::PoweredUnit() const
{
    SimUnit* unit = stand.ActiveUnit();
    return unit != nullptr && unit->Powered() ? unit : nullptr;
}

void SimM1::SelectWiredUnit()
{
    // An active unit that is already wired is kept; otherwise the first wired one takes over. With
    // no wired unit the active one stays as it is.
    const SimUnit* active = stand.ActiveUnit();
    if (active != nullptr && active->Wired())
        return;
    for (const auto& unit : stand.Units()) {
        if (unit->Wired()) {
            stand.SetActiveUnit(unit.get());
            return;
        }
    }
}

void SimM1::ScriptUartPeer(const QByteArray& request, const QByteArray& reply)
{
    // Joins behind the scenario's rules, so an earlier rule that matches the same bytes wins. The
    // next Reset drops it.
    uartRules.push_back(UartRule{request, reply});
}

void SimM1::UartReceive(const QByteArray& bytes)
{
    uartReceived.append(bytes);
    // The module's receive buffer is finite; the oldest bytes go first.
    constexpr int kBufferLimit = 4096;
    // With 4000 bytes waiting and 200 arriving, the oldest 104 are removed.
    if (uartReceived.size() > kBufferLimit)
        uartReceived.remove(0, uartReceived.size() - kBufferLimit);
}

bool SimM1::Rs485Poll(const QByteArray& request, QByteArray* answer) const
{
    // The whole request must be equal, whereas the UART rules compare just the beginning. The
    // caller may pass a null answer to learn only whether the slave would respond.
    if (!settings.rs485Slave || request != settings.rs485Request)
        return false;
    if (answer != nullptr)
        *answer = settings.rs485Answer;
    return true;
}

void SimM1::CanReceive(const SimCanMessage& message)
{
    // A full queue refuses the new message, unlike the UART buffer, which gives up its oldest
    // bytes.
    if (canQueue.size() < 255)
        canQueue.push_back(message);
}

// Accepts three combinations of code and length and returns false for the rest with settings
// unchanged. For example, 02 12 34 0E has a count of 4 = 2 + 2 and code 14, and sets relayWord to
// 0x1234. Testing count first keeps the reads of params[0] and params[n + 1] inside the received
// bytes.
bool SimM1::ApplySpi(const uint8_t* params, uint16_t count)
{
    // [n, n data bytes, SPI code]
    if (count < 2 || count != params[0] + 2)
        return false;
    const uint8_t n = params[0];
    const uint8_t code = params[n + 1];
    if (code == 10 && n == 1) {
        settings.relayBit = params[1];
    } else if (code == 14 && n == 2) {
        settings.relayWord = static_cast<uint16_t>(params[1] << 8 | params[2]);
    } else if (code == 13 && n == 8) {
        std::copy(params + 1, params + 9, settings.lines.begin());
    } else {
        return false;
    }
    return true;
}

void SimM1::UartExchange(const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    // [x, y, n, n bytes]: x 1 sends the bytes, y is how many received bytes to hand back.
    const uint8_t send = count > 0 ? params[0] : 0;
    const uint8_t wanted = count > 1 ? params[1] : 0;
    // A length byte larger than what arrived is lowered to the bytes present, so the copy below
    // stays within params.
    const uint16_t n = count > 2 ? std::min<uint16_t>(params[2], count - 3) : 0;
    SimUnit* unit = PoweredUnit();
    // A unit on the stand's own lines is plugged into the connector the stand wired up: it hears the
    // bytes before the stand's fixture behind that connector does.
    const bool wired = unit != nullptr && unit->Wired();
    if (send != 0 && n > 0) {
        uartSent = QByteArray(reinterpret_cast<const char*>(params + 3), n);
        QByteArray reply;
        const bool taken = wired && unit->OnUart(uartSent, &reply);
        // The stand's own fixture sits on the connectors that the self test wires up.
        const bool fixture = !taken && stand.SelfTestBench().OnUart(settings, uartSent, &reply);
        // The scripted rules are the last resort, used when neither the fixture nor the active
        // unit took the bytes. The first rule whose request begins the sent bytes wins, so a short
        // request hides a longer one listed after it.
        if (!taken && !fixture && (unit == nullptr || !unit->OnUart(uartSent, &reply))) {
            for (const UartRule& rule : uartRules) {
                if (uartSent.startsWith(rule.request)) {
                    reply = rule.reply;
                    break;
                }
            }
        }
        UartReceive(reply);
    } else {
        // A read only: a unit that talks on its own hands over what it sent meanwhile.
        for (const auto& unit : stand.Units()) {
            QByteArray own;
            // Calling OnUart with no bytes asks a unit for its own output. The first powered unit
            // in the stand's order that has some supplies it, whether or not it is the active one.
            if (unit->Powered() && unit->OnUart(QByteArray(), &own) && !own.isEmpty()) {
                UartReceive(own);
                break;
            }
        }
    }
    // What the wired unit sends by itself is queued behind the reply, so the program reads the
    // reply first.
    if (wired)
        UartReceive(unit->UartSends());
    // Bytes not handed back stay for the next exchange: with 300 waiting and 255 wanted, 247 go
    // out and 53 remain. Sending with a wanted count of 0 therefore leaves the reply to be read
    // later.
    const int taken = std::min({static_cast<int>(wanted), uartReceived.size(), kMaxUartAnswer});
    answer.push_back(static_cast<uint8_t>(taken));
    answer.insert(answer.end(), uartReceived.constData(), uartReceived.constData() + taken);
    uartReceived.remove(0, taken);
}

// False means an unknown code or a malformed SPI, CAN or RS-485 command. Elsewhere missing
// parameters simply read as 0 through param.
bool SimM1::Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    auto param = [params, count](uint16_t i) -> uint8_t { return i < count ? params[i] : 0; };
    auto word = [&param](uint16_t i) { return static_cast<uint16_t>(param(i) << 8 | param(static_cast<uint16_t>(i + 1))); };

    switch (code) {
    case 0x01:
        settings.connection = param(0);
        return true;
    case 0x02:
        if (!ApplySpi(params, count))
            return false;
        // Runs after the new relay and line settings are stored, and is skipped when the SPI
        // command was refused.
        SelectWiredUnit();
        return true;
    case 0x03: {
        // The frequency is signed, so FF FF means -1, while the pulse count is unsigned.
        settings.pulseFrequency = static_cast<int16_t>(word(0));
        settings.pulseCount = word(2);
        if (SimUnit* unit = PoweredUnit()) {
            unit->OnPulses(settings.pulseFrequency, settings.pulseCount);
            // At frequency 0 the unit is still told, but nothing is added to the total. Without a
            // powered unit the total does not grow either.
            if (settings.pulseFrequency != 0)
                pulsesDelivered += settings.pulseCount;
        }
        return true;
    }
    case 0x04:
        // Four bytes, highest first: 00 00 25 80 gives 9600.
        settings.uartRate = static_cast<uint32_t>(word(0)) << 16 | word(2);
        // A new rate resets the statistics and what was received at the old one.
        uartReceived.clear();
        SelectWiredUnit();
        return true;
    case 0x05:
        UartExchange(params, count, answer);
        return true;
    case 0x06: {
        const uint8_t channel = param(0);
        // The preset voltage, or 0 V for a channel out of range, is the starting value. A powered
        // unit receives a pointer to it and can put its own voltage there.
        double volts = channel < kAdcChannels ? adcVolts[channel] : 0.0;
        if (SimUnit* unit = PoweredUnit())
            unit->StandInput(4, channel, &volts);
        // Rounding to hundredths before the split avoids losing one to binary fractions: 0.29 *
        // 100 lies just below 29 and would be cut to 28. The clamp keeps the whole volts within
        // one byte, so 12.346 V is sent as 12 and 35.
        const long hundredths = std::lround(std::clamp(volts, 0.0, 255.99) * 100.0);
        answer = {static_cast<uint8_t>(hundredths / 100), static_cast<uint8_t>(hundredths % 100)};
        return true;
    }
    case 0x07:
        settings.dac = param(0);
        return true;
    case 0x08:
        for (uint16_t i = 0; i < settings.canMailbox.size(); ++i)
            settings.canMailbox[i] = param(static_cast<uint16_t>(i + 1));
        return true;
    case 0x09:
        settings.canEnabled = param(0) != 0;
        return true;
    case 0x0A: {
        // [0x01, byte 0, id high, id low, byte 3, length, data]
        const uint8_t length = std::min<uint8_t>(param(5), 8);
        // The data is copied straight from params, so a message shorter than its length byte has
        // to be turned away first.
        if (count < 6 + length)
            return false;
        // With CAN off the command still counts as accepted, but no unit hears the message.
        if (!settings.canEnabled)
            return true;
        // CAN2 is a bus: every unit on it hears the message, whichever the stand last talked to.
        const SimCanMessage message{word(2), std::vector<uint8_t>(params + 6, params + 6 + length)};
        for (const auto& unit : stand.Units()) {
            if (!unit->AnswersOnCan())
                continue;
            // Replies go into this module's own queue, and the active unit stays the same whoever
            // answers.
            std::vector<SimCanMessage> replies;
            unit->OnCanMessage(SimCanBusM1, message, replies);
            for (const SimCanMessage& reply : replies)
                CanReceive(reply);
        }
        return true;
    }
    case 0x0B: {
        // With CAN off the answer reports 0 records and the queued messages are kept until it is
        // on again.
        const size_t records = settings.canEnabled ? std::min(canQueue.size(), kRecordsPerAnswer) : 0;
        answer.push_back(static_cast<uint8_t>(records));
        for (size_t i = 0; i < records; ++i) {
            const SimCanMessage& message = canQueue.front();
            const size_t length = std::min<size_t>(message.data.size(), 8);
            const uint8_t head[5] = {0, static_cast<uint8_t>(message.id >> 8), static_cast<uint8_t>(message.id & 0xFF),
                                     0, static_cast<uint8_t>(length)};
            answer.insert(answer.end(), head, head + 5);
            answer.insert(answer.end(), message.data.begin(), message.data.begin() + static_cast<long>(length));
            // Fills the record up to its fixed 13 bytes, so the reader can step through the answer
            // without looking at each length.
            answer.insert(answer.end(), 8 - length, 0);
            canQueue.pop_front();
        }
        return true;
    }
    case 0x0C:
        // A port number out of range changes nothing, yet the command is accepted.
        if (param(1) < kOutputPorts)
            settings.ports[param(1)] = param(2);
        return true;
    case 0x0E:
        settings.canRate = word(0);
        // Setting a rate also switches CAN on, so a separate 0x09 is not needed afterwards.
        settings.canEnabled = true;
        return true;
    case 0x0F:
        // [a low, b, a high]
        settings.sineAmplitude = static_cast<uint16_t>(param(2) << 8 | param(0));
        settings.sineFrequency = param(1);
        return true;
    case 0x10: {
        // [x, first count, second count, first bytes, second bytes]
        if (count < 3)
            return false;
        // Both counts are limited to the bytes that really follow. With 7 bytes after the head,
        // counts of 5 and 9 give a request of 5 bytes and an answer of 2.
        const uint16_t first = std::min<uint16_t>(param(1), count - 3);
        const uint16_t second = std::min<uint16_t>(param(2), count - 3 - first);
        settings.rs485Slave = param(0) != 0;
        settings.rs485Request = QByteArray(reinterpret_cast<const char*>(params + 3), first);
        settings.rs485Answer = QByteArray(reinterpret_cast<const char*>(params + 3 + first), second);
        return true;
    }
    case 0x11:
        // [a, 0, b]: a switches the emulated 1-Wire sensor on.
        settings.oneWire = param(0) != 0;
        settings.oneWireParameter = param(2);
        return true;
    case 0x12:
        settings.resistance = param(0);
        return true;
    case 0x13:
        settings.externalDac = word(0);
        return true;
    case 0x14:
        settings.short48 = param(0) != 0;
        return true;
    case 0x15:
        settings.sine5VMode = param(0);
        settings.sine5VValue = word(1);
        return true;
    case 0x16:
        for (uint16_t i = 0; i < settings.uartMode.size(); ++i)
            settings.uartMode[i] = param(i);
        return true;
    case 0x30:
        settings.lcdText.clear();
        return true;
    case 0x31: {
        // The text ends at its zero byte.
        const uint8_t* end = std::find(params, params + count, 0);
        settings.lcdText = QByteArray(reinterpret_cast<const char*>(params), static_cast<int>(end - params));
        return true;
    }
    case 0x32:
        // Accepted without any effect on the simulated state.
        return true;
    case 0x33:
        for (uint16_t i = 0; i < dateTime.size(); ++i)
            dateTime[i] = param(i);
        return true;
    default:
        return false;
    }
}

bool SimM1::State(const std::string& name, std::vector<uint8_t>& value) const
{
    // Both calls give -1 for a name without their prefix, and the search then goes on through the
    // fixed names.
    const int adc = IndexAfter(name, "adc.", kAdcChannels);
    const int port = IndexAfter(name, "port.", kOutputPorts);
    if (adc >= 0) {
        // Shows the preset voltage, split as in the 0x06 answer. What a powered unit puts on the
        // channel does not appear here.
        const long hundredths = std::lround(std::clamp(adcVolts[static_cast<size_t>(adc)], 0.0, 255.99) * 100.0);
        value = {static_cast<uint8_t>(hundredths / 100), static_cast<uint8_t>(hundredths % 100)};
    } else if (port >= 0) {
        value = {settings.ports[static_cast<size_t>(port)]};
    } else if (name == "connection") {
        value = {settings.connection};
    } else if (name == "lines") {
        value.assign(settings.lines.begin(), settings.lines.end());
    } else if (name == "bit") {
        value = {settings.relayBit};
    } else if (name == "word") {
        value = BigEndian(settings.relayWord, 2);
    } else if (name == "dps") {
        // Four bytes in all, frequency before count; a frequency of -1 shows as FF FF.
        value = BigEndian(static_cast<uint16_t>(settings.pulseFrequency), 2);
        const std::vector<uint8_t> pulses = BigEndian(settings.pulseCount, 2);
        value.insert(value.end(), pulses.begin(), pulses.end());
    } else if (name == "pulses") {
        value = BigEndian(pulsesDelivered, 4);
    } else if (name == "uartRate") {
        value = BigEndian(settings.uartRate, 4);
    } else if (name == "uartMode") {
        value.assign(settings.uartMode.begin(), settings.uartMode.end());
    } else if (name == "uartSent") {
        value = ToVector(uartSent);
    } else if (name == "uartPending") {
        // Looking at the waiting bytes does not take them out; the 0x05 command does that.
        value = ToVector(uartReceived);
    } else if (name == "dac") {
        value = {settings.dac};
    } else if (name == "externalDac") {
        value = BigEndian(settings.externalDac, 2);
    } else if (name == "resistance") {
        value = {settings.resistance};
    } else if (name == "short48") {
        value = {settings.short48};
    } else if (name == "sine") {
        value = BigEndian(settings.sineAmplitude, 2);
        value.push_back(settings.sineFrequency);
    } else if (name == "sine5V") {
        value = {settings.sine5VMode};
        const std::vector<uint8_t> amplitude = BigEndian(settings.sine5VValue, 2);
        value.insert(value.end(), amplitude.begin(), amplitude.end());
    } else if (name == "rs485") {
        value = {settings.rs485Slave};
    } else if (name == "rs485.request") {
        value = ToVector(settings.rs485Request);
    } else if (name == "rs485.answer") {
        value = ToVector(settings.rs485Answer);
    } else if (name == "oneWire") {
        value = {settings.oneWire, settings.oneWireParameter};
    } else if (name == "can") {
        value = {settings.canEnabled};
    } else if (name == "canRate") {
        value = BigEndian(settings.canRate, 2);
    } else if (name == "canMailbox") {
        value.assign(settings.canMailbox.begin(), settings.canMailbox.end());
    } else if (name == "canQueue") {
        value = {static_cast<uint8_t>(std::min<size_t>(canQueue.size(), 255))};
    } else if (name == "lcd") {
        value = ToVector(settings.lcdText);
    } else if (name == "dateTime") {
        value.assign(dateTime.begin(), dateTime.end());
    } else {
        return false;
    }
    return true;
}

bool SimM1::SetState(const std::string& name, const std::vector<uint8_t>& value)
{
    const int adc = IndexAfter(name, "adc.", kAdcChannels);
    if (adc >= 0 && value.size() == 2) {
        // The reverse of the split in State: 12 and 34 become 12.34 V.
        adcVolts[static_cast<size_t>(adc)] = value[0] + value[1] / 100.0;
        return true;
    }
    if (name == "uartReceive") {
        // Goes through UartReceive, so injected bytes queue behind those already waiting and fall
        // under the same buffer limit.
        UartReceive(QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<int>(value.size())));
        return true;
    }
    return false;
}
