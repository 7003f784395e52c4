#pragma once
// Simulated M4 relay supply module: the load and supply relay words, the fan and the ADC channels.

#include "standsim/simmodule.h"

#include <array>

class SimM4 : public SimModule
{
public:
    explicit SimM4(SimStand& stand);

    void Reset() override;
    bool State(const std::string& name, std::vector<uint8_t>& value) const override;
    bool SetState(const std::string& name, const std::vector<uint8_t>& value) override;

    static constexpr int kAdcChannels = 8;

    // The relay word last sent on line 0 (loads) or 1 (supply).
    uint16_t Word(int line) const { return line == 0 || line == 1 ? words[static_cast<size_t>(line)] : 0; }
    bool FanOn() const { return fanOn; }

protected:
    bool Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer) override;

private:
    std::array<uint16_t, 2> words{};
    bool fanOn = false;
    std::array<uint8_t, kAdcChannels> adc{};
};
