/*
 * Keeps the state that numbered commands set and answers readings from it. Reset loads the stored
 * channel and PWM bytes from the scenario, and SetState can replace them later; contacts, relay
 * words, grounding and fan change only through Command or Reset. A stored reading is just the
 * starting value: the self-test bench and the powered active unit can put their own in its place
 * when a request comes in. State reports the stored bytes, so it can differ from what a command
 * answers at the same moment.
 */
#include "standsim/modules/m3.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Clamping comes before the conversion, so a reading of -3 gives 0 and 300 gives 255 instead of
// wrapping round.
uint8_t ByteOf(double value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

} // namespace

SimM3::SimM3(SimStand& stand)
    : SimModule(stand, 5)
{
}

void SimM3::Reset()
{
    // Everything is cleared first because the scenario lists below may be short or absent.
    contacts = {};
    powerLoad = 0;
    testWord = 0;
    grounding = 0;
    fanOn = false;
    loadDisconnected = false;
    channelCodes = {};
    pwm = {};

    // "modules": {"5": {"channels": [ADC byte per channel], "pwm": [period, width, duty]}}
    const QJsonObject own = stand.Scenario().value(QStringLiteral("modules")).toObject().value(QStringLiteral("5")).toObject();
    const std::vector<uint8_t> codes = ScenarioIntegers<uint8_t>(own, "channels", 0, 255);
    // The shorter length decides: a list of two codes leaves channel 2 at 0, and entries past the
    // third are passed over.
    std::copy_n(codes.begin(), std::min(codes.size(), channelCodes.size()), channelCodes.begin());
    const std::vector<uint8_t> pwmValues = ScenarioIntegers<uint8_t>(own, "pwm", 0, 255);
    std::copy_n(pwmValues.begin(), std::min(pwmValues.size(), pwm.size()), pwm.begin());
}

bool SimM3::ContactClosed(int contact) const
{
    if (contact < 1 || contact > 24)
        return false;
    // Four contacts share a byte, counted from the last byte back. Contact 6 has index 5, so it is
    // read from byte 4, bit 2; contact 24 from byte 0, bit 6. Only the lower bit of each pair is
    // tested.
    const int index = contact - 1;
    return (contacts[static_cast<size_t>(5 - index / 4)] >> (2 * (index % 4)) & 1) != 0;
}

// The bench comes first and, when it answers, the unit is not asked. Otherwise a powered unit gets
// the stored code to overwrite; its return value is not needed, since value then holds either
// reading. A channel above 2 starts from 0 but is still offered to both.
uint8_t SimM3::ChannelCode(uint8_t channel) const
{
    double value = channel < kChannels ? channelCodes[channel] : 0.0;
    if (stand.SelfTestBench().MeterInput(powerLoad, channel, &value))
        return ByteOf(value);
    const SimUnit* unit = stand.ActiveUnit();
    if (unit != nullptr && unit->Powered())
        unit->StandInput(5, channel, &value);
    return ByteOf(value);
}

bool SimM3::Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    // A missing parameter reads as 0, so a fan command without data switches the fan off.
    auto param = [params, count](uint16_t i) -> uint8_t { return i < count ? params[i] : 0; };

    switch (code) {
    case 0x01:
    case 0x07: {
        // Channel in bits 0-6, load disconnection in bit 7; the average reads the same steady value.
        const uint8_t channel = param(0);
        // Each request sets this anew: 0x81 reads channel 1 and sets the flag, a following 0x01
        // reads the same channel and clears it.
        loadDisconnected = (channel & 0x80) != 0;
        answer = {ChannelCode(channel & 0x7F)};
        return true;
    }
    case 0x02:
        fanOn = param(0) != 0;
        return true;
    case 0x03:
        grounding = param(0);
        return true;
    case 0x04:
        // The devices under control restart with every relay released.
        contacts = {};
        // Both relay words go with the contacts; grounding, fan and PWM keep their values.
        powerLoad = 0;
        testWord = 0;
        return true;
    case 0x05: {
        // [type, length, data]
        const uint8_t type = param(0);
        const uint8_t length = param(1);
        // This check must precede the reads of params below, which bypass the lambda. Bytes beyond
        // the stated length are ignored.
        if (count < 2 + length)
            return false;
        // Type and length must agree, or the command is refused with the state unchanged. Words
        // arrive high byte first: 1, 2, 0x12, 0x34 sets powerLoad to 0x1234.
        if (type == 0 && length == contacts.size())
            std::copy(params + 2, params + 2 + length, contacts.begin());
        else if (type == 1 && length == 2)
            powerLoad = static_cast<uint16_t>(params[2] << 8 | params[3]);
        else if (type == 2 && length == 2)
            testWord = static_cast<uint16_t>(params[2] << 8 | params[3]);
        else
            return false;
        return true;
    }
    case 0x06: {
        // Gives the answer its three bytes, which the indexed writes below rely on.
        answer.assign(pwm.begin(), pwm.end());
        for (int i = 0; i < 3; ++i) {
            double value = 0.0;
            if (stand.SelfTestBench().MeterInput(powerLoad, SimPwmPeriod + i, &value))
                answer[static_cast<size_t>(i)] = ByteOf(value);
        }
        // Here the unit comes after the bench and wins where both answer. Where it does not
        // answer, the byte already in place stays.
        const SimUnit* unit = stand.ActiveUnit();
        if (unit != nullptr && unit->Powered()) {
            for (int i = 0; i < 3; ++i) {
                double value = pwm[static_cast<size_t>(i)];
                if (unit->StandInput(5, SimPwmPeriod + i, &value))
                    answer[static_cast<size_t>(i)] = ByteOf(value);
            }
        }
        return true;
    }
    default:
        return false;
    }
}

bool SimM3::State(const std::string& name, std::vector<uint8_t>& value) const
{
    if (name == "contacts")
        value.assign(contacts.begin(), contacts.end());
    else if (name == "powerLoad")
        value = {static_cast<uint8_t>(powerLoad >> 8), static_cast<uint8_t>(powerLoad & 0xFF)};
    else if (name == "test")
        value = {static_cast<uint8_t>(testWord >> 8), static_cast<uint8_t>(testWord & 0xFF)};
    else if (name == "grounding")
        value = {grounding};
    else if (name == "fan")
        value = {fanOn};
    else if (name == "loadDisconnected")
        value = {loadDisconnected};
    else if (name == "pwm")
        value.assign(pwm.begin(), pwm.end());
    else if (name.size() == 9 && name.compare(0, 8, "channel.") == 0 && name[8] >= '0' && name[8] < '0' + kChannels)
        value = {channelCodes[static_cast<size_t>(name[8] - '0')]};
    else
        return false;
    return true;
}

// Sizes must match exactly: three bytes for pwm, one for a channel from channel.0 to channel.2.
// Other names and sizes change nothing.
bool SimM3::SetState(const std::string& name, const std::vector<uint8_t>& value)
{
    if (name == "pwm" && value.size() == pwm.size()) {
        std::copy(value.begin(), value.end(), pwm.begin());
        return true;
    }
    if (name.size() == 9 && name.compare(0, 8, "channel.") == 0 && name[8] >= '0' && name[8] < '0' + kChannels
        && value.size() == 1) {
        channelCodes[static_cast<size_t>(name[8] - '0')] = value[0];
        return true;
    }
    return false;
}
