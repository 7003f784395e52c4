/*
 * Carries out the BDM loader's commands on a simulated processor and builds the answers to them.
 * Each command code is decoded from its parameter bytes and passed to the target, which holds the
 * memory and registers. Reset sets that processor up from the scenario, and the test states are
 * read and written straight through to it. Whether the loader can be reached depends on the power
 * supply's BDM controller.
 */
#include "standsim/modules/bdmloader.h"

#include "standsim/modules/powersupply.h"
#include "standsim/simstand.h"

SimBdmLoader::SimBdmLoader(SimStand& stand)
    : SimModule(stand, 2)
{
}

bool SimBdmLoader::Reachable() const
{
    return stand.PowerSupply().BdmControllerOn();
}

void SimBdmLoader::Reset()
{
    target.Configure(stand.Scenario().value(QStringLiteral("bdmTarget")).toObject());
}

bool SimBdmLoader::State(const std::string& name, std::vector<uint8_t>& value) const
{
    return target.State(name, value);
}

bool SimBdmLoader::SetState(const std::string& name, const std::vector<uint8_t>& value)
{
    return target.SetState(name, value);
}

bool SimBdmLoader::Command(uint8_t code, const uint8_t* params, uint16_t count, SimAnswer& answer)
{
    if (code < 0x02 || code > 0x0D || code == 0x09)
        return false;
    // Parameters the request did not carry read as 0, so short requests need no length check of
    // their own.
    auto param = [params, count](uint16_t i) -> uint8_t { return i < count ? params[i] : 0; };
    // Used by the sector and page commands only. The word commands carry a selector in parameter
    // 0, so their address starts at parameter 1.
    const uint16_t address = static_cast<uint16_t>(param(0) << 8 | param(1));
    if (!target.Present()) {
        // Nothing behind the BDM plug: the module gives up on the unit.
        ErrorAnswer(answer, 'T');
        return true;
    }
    // The processor on the plug is supplied by the BDM controller, not by the supply's channels: the
    // unit the stand works with (whose readings the supply gives) stays the one it was.
    switch (code) {
    case 0x02:
        target.Reset(param(0));
        return true;
    case 0x03: {
        const uint16_t memory = static_cast<uint16_t>(param(1) << 8 | param(2));
        const uint16_t word = target.ReadWord(memory);
        answer = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
        return true;
    }
    case 0x04: {
        const uint16_t memory = static_cast<uint16_t>(param(1) << 8 | param(2));
        const uint16_t data = static_cast<uint16_t>(param(3) << 8 | param(4));
        // Selector 0xC8 writes the whole word. Otherwise one byte goes out, picked by the address:
        // data 0x12AB writes 0x12 at an even address and 0xAB at an odd one.
        if (param(0) == 0xC8)
            target.WriteWord(memory, data);
        else
            target.WriteByte(memory, (memory & 1) != 0 ? static_cast<uint8_t>(data) : static_cast<uint8_t>(data >> 8));
        return true;
    }
    case 0x05:
        target.EraseSector(address, param(2));
        return true;
    case 0x06:
        // LoadPage reads 128 bytes through the bare pointer, beyond the reach of param()'s
        // default, so a shorter request must stop here.
        if (count < 3 + 128) {
            ErrorAnswer(answer, 'd');
            return true;
        }
        target.LoadPage(address, param(2), params + 3);
        return true;
    case 0x07:
        answer = target.ReadPage(address);
        RawAnswer();
        return true;
    case 0x08:
        target.SetBank(param(0), param(1));
        return true;
    case 0x0A:
        target.SetEepromTag(param(0), param(1));
        return true;
    case 0x0B:
        answer = {target.NodeId()};
        return true;
    case 0x0C:
    case 0x0D:
        target.SetLamp(code - 0x0C, param(0));
        return true;
    default:
        return false;
    }
}
