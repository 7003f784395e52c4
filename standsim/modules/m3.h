#pragma once
// Simulated M3 supply module: the 24 contacts and two relay words, grounding, fan, channel voltages and PWM.

#include "standsim/simmodule.h"

#include <array>

class SimM3 : public SimModule
{
public:
    explicit SimM3(SimStand& stand);

    void Reset() override;
    bool State(const std::string& name, std::vector<uint8_t>& value) const override;
    bool SetState(const std::string& name, const std::vector<uint8_t>& value) override;

    static constexpr int kChannels = 3;

    // The contact frame as last sent (two bits per contact, contact 1 in the last byte).
    const std::array<uint8_t, 6>& Contacts() const { return contacts; }
    // Contact 1-24 in state 1 (its state-1 bit set).
    bool ContactClosed(int contact) const;
    uint16_t PowerLoadWord() const { return powerLoad; }
    uint16_t TestWord() const { return testWord; }
    uint8_t Grounding() const { return grounding; }
    bool FanOn() const { return fanOn; }
    // Whether the last channel request asked for the load to be disconnected.
    bool LoadDisconnected() const { return loadDisconnected; }

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;

private:
    uint8_t ChannelCode(uint8_t channel) const;

    std::array<uint8_t, 6> contacts{};
    uint16_t powerLoad = 0;
    uint16_t testWord = 0;
    uint8_t grounding = 0;
    bool fanOn = false;
    bool loadDisconnected = false;
    std::array<uint8_t, kChannels> channelCodes{};
    std::array<uint8_t, 3> pwm{}; // period, width, duty cycle
};
