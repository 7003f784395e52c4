#pragma once
// Simulated M2 power supply: three channels with set voltage, current limit and on/off state,
// readings from the unit's load, and the BDM controller switch.

#include "standsim/simmodule.h"

#include <array>

class SimPowerSupply : public SimModule
{
public:
    explicit SimPowerSupply(SimStand& stand);

    void Reset() override;

    struct Channel {
        bool enabled = false;
        uint16_t voltage = 0;      // hundredths of a volt
        uint16_t currentLimit = 0; // hundredths of an ampere
        uint8_t powerLimit = 0;    // watts
    };
    const Channel& ChannelState(int channel) const { return channels[static_cast<size_t>(channel)]; }
    bool BdmControllerOn() const { return bdmOn; }
    // The highest voltage of an enabled channel, in volts: what reaches the unit.
    double OutputVoltage() const;
    // Current (A) that channel delivers to the unit, within its limit.
    double DeliveredCurrent(int channel) const;
    // Current (A) that channel's meter reads: what it delivers, or the unit's whole supply current on
    // the channel that the unit's wiring leads it through (SimUnit::MeterChannel).
    double ChannelCurrent(int channel) const;

    // "voltages", "limits", "enabled", "bdm".
    bool State(const std::string& name, std::vector<uint8_t>& value) const override;

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;

private:
    std::array<Channel, 3> channels;
    bool bdmOn = false;
    bool enablesAtZero = false;
};
