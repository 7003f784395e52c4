/*
 * Turns channel settings into the voltages, currents and powers that the supply reports. Commands
 * store set values in hundredths and switch channels on or off; readings are worked out afresh
 * from those settings and the active unit on each request. The highest enabled voltage decides
 * which channels carry the load, DeliveredCurrent splits it among them, and ChannelCurrent moves
 * the total to one channel where the unit's wiring asks for it. Reset can start with channels
 * already on, as the scenario says.
 */
#include "standsim/modules/powersupply.h"

#include "standsim/scenariocheck.h"
#include "standsim/simstand.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// Whole part and hundredths, as the supply sends its readings.
void AppendHundredths(SimAnswer& answer, double value)
{
    // Rounding the total before the split carries over properly: 4.999 becomes 500 and is sent as
    // 5 and 0, never as 4 and 100. Negative values are sent as zero.
    const long hundredths = std::lround(std::max(0.0, value) * 100.0);
    answer.push_back(static_cast<uint8_t>(std::min(255L, hundredths / 100)));
    answer.push_back(static_cast<uint8_t>(hundredths % 100));
}

// Power travels as whole watts and tenths.
void AppendTenths(SimAnswer& answer, double value)
{
    // As with hundredths, the total is rounded first: 59.96 W becomes 600 tenths, sent as 60 and
    // 0.
    const long tenths = std::lround(std::max(0.0, value) * 10.0);
    answer.push_back(static_cast<uint8_t>(std::min(255L, tenths / 10)));
    answer.push_back(static_cast<uint8_t>(tenths % 10));
}

} // namespace

SimPowerSupply::SimPowerSupply(SimStand& stand)
    : SimModule(stand, 3)
{
}

void SimPowerSupply::Reset()
{
    channels = {};
    bdmOn = false;
    // A supply whose "enable" brings a channel up at 0 V until its volts are set again.
    enablesAtZero = stand.Scenario().value(QStringLiteral("supplyEnablesAtZero")).toBool();
    // "supply": [volts of channel 0, 1, 2] of the scenario: a unit already powered, as after a
    // connection from the main window; channels above 0 V are on.
    // A channel holds its setting in hundredths of a volt, in 16 bits.
    const std::vector<double> supply = ScenarioReals(stand.Scenario(), "supply", 0.0, 655.35);
    for (size_t i = 0; i < supply.size() && i < channels.size(); ++i) {
        const double volts = supply[i];
        // A 0 V entry leaves its channel off but keeps its place in the list, so 0, 12.5 switches
        // on channel 1 alone, with a setting of 1250.
        if (volts > 0) {
            channels[static_cast<size_t>(i)].enabled = true;
            channels[static_cast<size_t>(i)].voltage = static_cast<uint16_t>(std::lround(volts * 100));
            // 3 A. Delivered current is capped by this limit, so a channel left at 0 would deliver
            // nothing.
            channels[static_cast<size_t>(i)].currentLimit = 300;
        }
    }
}

double SimPowerSupply::OutputVoltage() const
{
    double volts = 0.0;
    for (const Channel& channel : channels) {
        if (channel.enabled)
            volts = std::max(volts, channel.voltage / 100.0);
    }
    return volts;
}

// With two channels at 12 V sharing a 2 A load and channel 0 as the meter channel, channel 0 reads
// 2 A while channel 1 still reads its own 1 A.
double SimPowerSupply::ChannelCurrent(int index) const
{
    const SimUnit* unit = stand.ActiveUnit();
    if (unit == nullptr || unit->MeterChannel() != index)
        return DeliveredCurrent(index);
    double amps = 0.0;
    for (int channel = 0; channel < static_cast<int>(channels.size()); ++channel)
        amps += DeliveredCurrent(channel);
    return amps;
}

double SimPowerSupply::DeliveredCurrent(int index) const
{
    // The index is not checked here, so callers must pass 0 to 2.
    const Channel& channel = channels[static_cast<size_t>(index)];
    const SimUnit* unit = stand.ActiveUnit();
    // A unit whose channels feed more than its own supply (test supplies, loads) tells their currents.
    double own = 0.0;
    if (channel.enabled && unit != nullptr && unit->StandInput(3, index, &own))
        return std::min(std::max(0.0, own), channel.currentLimit / 100.0);
    const double volts = OutputVoltage();
    // A channel set below the highest enabled voltage delivers nothing. Both sides come from the
    // same division by 100.0, so equal settings compare as exactly equal.
    if (!channel.enabled || volts <= 0.0 || channel.voltage / 100.0 < volts)
        return 0.0;
    if (unit == nullptr)
        return 0.0;
    // Channels at the output voltage share the unit's load.
    int sharing = 0;
    for (const Channel& other : channels) {
        if (other.enabled && other.voltage / 100.0 >= volts)
            ++sharing;
    }
    // With channels at 24, 24 and 12 V and a unit drawing 3 A, the first two give 1.5 A each and
    // the third none. The limit is applied after the split: capping one at 1 A does not raise the
    // other's share.
    const double current = unit->SupplyCurrent(volts) / std::max(1, sharing);
    return std::min(current, channel.currentLimit / 100.0);
}

bool SimPowerSupply::State(const std::string& name, std::vector<uint8_t>& value) const
{
    // Cleared before the name is looked at, so an unknown name returns false with an empty value.
    value.clear();
    if (name == "voltages" || name == "limits") {
        for (const Channel& channel : channels) {
            const uint16_t hundredths = name == "voltages" ? channel.voltage : channel.currentLimit;
            // High byte first: 12.50 V is 1250, sent as 0x04 and 0xE2.
            value.push_back(static_cast<uint8_t>(hundredths >> 8));
            value.push_back(static_cast<uint8_t>(hundredths & 0xFF));
        }
        return true;
    }
    if (name == "enabled") {
        for (const Channel& channel : channels)
            value.push_back(channel.enabled ? 1 : 0);
        return true;
    }
    if (name == "bdm") {
        value.push_back(bdmOn ? 1 : 0);
        return true;
    }
    return false;
}

bool SimPowerSupply::Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    switch (code) {
    case 0x01: // supply voltage, in steps of 0.02 V
        // 250 steps make 5 V.
        answer = {250};
        return true;
    case 0x0D:
        bdmOn = count >= 1 && params[0] != 0;
        return true;
    case 0x20:
    case 0x21: {
        // The list length is the first byte, cut to the bytes that really follow, so a length of 3
        // with two channel numbers handles two. An empty command handles none.
        const uint16_t listed = count >= 1 ? std::min<uint16_t>(params[0], count - 1) : 0;
        for (uint16_t i = 0; i < listed; ++i) {
            if (params[1 + i] >= channels.size())
                continue;
            Channel& channel = channels[params[1 + i]];
            // Tested before the flag changes, so only a channel coming on from off loses its
            // volts; enabling one that is already on keeps them. With this option, volts must be
            // sent after the enable.
            if (code == 0x20 && !channel.enabled && enablesAtZero)
                channel.voltage = 0;
            channel.enabled = code == 0x20;
        }
        return true;
    }
    case 0x22:
    case 0x23:
    case 0x24: {
        // Each record is three bytes: channel, whole part, hundredths. An incomplete last record
        // is dropped.
        const uint16_t records = count >= 1 ? std::min<uint16_t>(params[0], (count - 1) / 3) : 0;
        for (uint16_t i = 0; i < records; ++i) {
            const uint8_t* record = params + 1 + 3 * i;
            if (record[0] >= channels.size())
                continue;
            Channel& channel = channels[record[0]];
            // 12 and 50 give 1250. Even 255 and 255 give 25755, which fits 16 bits.
            const uint16_t value = static_cast<uint16_t>(record[1] * 100 + record[2]);
            if (code == 0x22)
                channel.voltage = value;
            else if (code == 0x23)
                channel.currentLimit = value;
            else
                channel.powerLimit = record[1];
        }
        return true;
    }
    case 0x25:
    case 0x26:
    case 0x27: {
        const uint16_t listed = count >= 1 ? std::min<uint16_t>(params[0], count - 1) : 0;
        for (uint16_t i = 0; i < listed; ++i) {
            const int index = params[1 + i];
            if (index >= static_cast<int>(channels.size())) {
                // An unknown channel still gets its two bytes, so the later pairs stay in the
                // order of the request.
                answer.insert(answer.end(), {0, 0});
                continue;
            }
            const Channel& channel = channels[static_cast<size_t>(index)];
            // A channel that is off reads 0 V although its setting is kept.
            const double volts = channel.enabled ? channel.voltage / 100.0 : 0.0;
            if (code == 0x25)
                AppendHundredths(answer, volts);
            else if (code == 0x26)
                AppendHundredths(answer, ChannelCurrent(index));
            else
                AppendTenths(answer, volts * DeliveredCurrent(index));
        }
        return true;
    }
    default:
        return false;
    }
}
