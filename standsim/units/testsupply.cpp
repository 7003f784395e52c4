/*
 * Works out what an input stage sees from the present state of the power supply, M3 and M4. The
 * test voltage drives both the load current and, converted to 8-bit counts, the inputs, whose
 * thresholds turn it into 0 or 1. Nothing but the Input state is kept between calls. A missing M3
 * or M4 reads as open contacts, UVS off or no load.
 */
#include "standsim/units/testsupply.h"

#include "standsim/modules/m3.h"
#include "standsim/modules/m4.h"
#include "standsim/modules/powersupply.h"
#include "standsim/simstand.h"

#include <algorithm>
#include <cmath>

namespace testsupply {

double TestVolts(const SimStand& stand)
{
    double volts = 0.0;
    for (int channel = 0; channel < 2; ++channel) {
        const SimPowerSupply::Channel& state = stand.PowerSupply().ChannelState(channel);
        // Voltages are held in hundredths of a volt: two enabled channels at 3000 give 60 V, one
        // alone 30 V.
        if (state.enabled)
            volts += state.voltage / 100.0;
    }
    return volts;
}

double LoadOhms(const SimStand& stand)
{
    // The load box behind M4's supply relays: the relay word of each load, from 1200 ohms down to 8.3.
    struct Load {
        uint16_t word;
        double ohms;
    };
    static constexpr Load kLoads[] = {
        {0x8002, 1200}, {0x4001, 1100}, {0x8008, 1000}, {0x4004, 900}, {0x8020, 800}, {0x4010, 700},
        {0x8200, 600},  {0x0012, 500},  {0x0048, 400},  {0x0006, 300}, {0x1201, 250}, {0x8848, 200},
        {0x0604, 150},  {0xA060, 100},  {0x4606, 75},   {0x000B, 50},  {0x002D, 33},  {0x340D, 25},
        {0x003F, 20},   {0x023F, 16.6}, {0x033F, 14.2}, {0x0B3F, 12.5}, {0x0F3F, 11.1}, {0x2F3F, 10},
        {0x3F3F, 9},    {0x7F3F, 8.3},
    };
    const auto* m4 = static_cast<const SimM4*>(stand.Module(6));
    const uint16_t word = m4 != nullptr ? m4->Word(1) : 0;
    // The whole word has to match, so a relay combination outside the table counts as no load.
    for (const Load& load : kLoads) {
        if (load.word == word)
            return load.ohms;
    }
    return 0.0;
}

namespace {

const SimM3* M3Of(const SimStand& stand)
{
    return static_cast<const SimM3*>(stand.Module(5));
}

bool ContactBit(const SimStand& stand, int line, int bit)
{
    const SimM3* m3 = M3Of(stand);
    if (m3 == nullptr || line < 1 || line > 24)
        return false;
    const int index = line - 1;
    return (m3->Contacts()[static_cast<size_t>(5 - index / 4)] >> (2 * (index % 4) + bit) & 1) != 0;
}

} // namespace

bool PlusContact(const SimStand& stand, int line)
{
    return ContactBit(stand, line, 0);
}

bool MinusContact(const SimStand& stand, int line)
{
    return ContactBit(stand, line, 1);
}

bool UvsOn(const SimStand& stand)
{
    const SimM3* m3 = M3Of(stand);
    return m3 != nullptr && (m3->TestWord() & 0x80) != 0;
}

bool SupplyChannelCurrent(const SimStand& stand, const SimUnit& unit, int channel, const double* inputVolts,
                          int inputs, double* amps)
{
    if (channel == 0 || channel == 1) {
        // Channels in series carry the same current, so both report the total: 60 V across 100
        // ohms is 0.6 A, and an input at 47 V adds 1 mA.
        const double ohms = LoadOhms(stand);
        double total = ohms > 0.0 ? TestVolts(stand) / ohms : 0.0;
        for (int i = 0; i < inputs; ++i)
            total += inputVolts[i] / kInputOhms;
        *amps = total;
        return true;
    }
    if (channel == 2) {
        const SimPowerSupply::Channel& own = stand.PowerSupply().ChannelState(2);
        *amps = own.enabled ? unit.SupplyCurrent(own.voltage / 100.0) : 0.0;
        return true;
    }
    return false;
}

uint8_t Count(double volts, double scale)
{
    // 60 V at scale 198 gives 77. The clamp keeps the cast to a byte from wrapping.
    return static_cast<uint8_t>(std::lround(std::clamp(volts * 255.0 / scale, 0.0, 255.0)));
}

uint8_t M3Byte(double volts)
{
    // M3 reads 2.56 V over a 1:100 divider in thirds of its 8-bit range.
    return static_cast<uint8_t>(std::lround(std::clamp(volts * 3.0 * 255.0 / 256.0, 0.0, 255.0)));
}

void Input::Sample(uint8_t count)
{
    // High is tested first, so it wins if the thresholds are set with low above high.
    if (count >= high)
        state = true;
    else if (count <= low)
        state = false;
}

} // namespace testsupply
