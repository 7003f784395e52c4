/*
 * Switches the load and supply relays by sending ready-made words picked by table index. The
 * constructor fills both tables, and SendTableWord checks the index, looks up the word and sends
 * it. A flag per line records whether relays may be on; only a completed send of index 0 clears
 * it.
 */
#include "stand/modules/m4.h"

#include "stand/standframe.h"

#include <algorithm>

T_M4_Module::T_M4_Module()
    : T_ORV_Module('B', standframe::AddressM4)
{
    InitTables();
}

T_M4_Module::~T_M4_Module() = default;

void T_M4_Module::InitTables()
{
    // Line 0: load relays; line 1: supply relays. Entry 0 of both switches every relay off.
    static constexpr uint16_t kLoad[kTableSize] = {
        0x0000, 0x0003, 0x000F, 0x003F, 0x0046, 0x00D2, 0x0C00, 0x3C00, 0x8900, 0x3F00, 0xD200, 0x0C03, 0x3C03, 0x9803,
        0x300F, 0x3046, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    };
    static constexpr uint16_t kSupply[kTableSize] = {
        0x0000, 0x7F3F, 0x3F3F, 0x2F3F, 0x0F3F, 0x0B3F, 0x033F, 0x023F, 0x003F, 0x340D, 0x002D, 0x000B, 0x4606, 0xA060,
        0x0604, 0x8848, 0x1201, 0x0006, 0x0048, 0x0012, 0x8200, 0x4010, 0x8020, 0x4004, 0x8008, 0x4001, 0x8002,
    };
    // The member tables have no initial values of their own, so this copy must run before any
    // lookup.
    std::copy(kLoad, kLoad + kTableSize, tables[LineLoad]);
    std::copy(kSupply, kSupply + kTableSize, tables[LineSupply]);
}

uint16_t T_M4_Module::TableWord(int line, int index) const
{
    if (line < 0 || line > 1 || index < 0 || index >= kTableSize)
        return 0;
    return tables[line][index];
}

void T_M4_Module::CheckIndex(int line, int index)
{
    if (line >= 0 && line <= 1 && index >= 0 && index < kTableSize)
        return;
    // The refusal carries the opening bytes of the command that would have been sent.
    const uint8_t refused[3] = {0x13, static_cast<uint8_t>(line), 0x02};
    Refuse(refused, sizeof refused);
}

void T_M4_Module::SendLoadWord(int index)
{
    SendTableWord(LineLoad, index);
}

void T_M4_Module::SendSupplyWord(int index)
{
    // The whole pair is checked first: a refused index must not leave the fan switched.
    CheckIndex(LineSupply, index);
    // The fan command goes first; if it throws, the supply word is not sent.
    EnableFan(index != 0 ? 1 : 0);
    SendTableWord(LineSupply, index);
}

void T_M4_Module::SendTableWord(int line, int index)
{
    CheckIndex(line, index);
    const uint16_t word = tables[line][index];
    // Set before sending, so that a failed command still counts as possibly carried out. The index
    // decides, not the word: load entries 16-26 are 0x0000 too, yet they raise the flag.
    if (index != 0)
        mayBeOn[line] = true;
    // Supply index 9 holds 0x340D and goes out as 13 01 02 34 0D.
    SendCommand({0x13, static_cast<uint8_t>(line), 0x02, static_cast<uint8_t>(word >> 8),
                 static_cast<uint8_t>(word & 0xFF)});
    if (index == 0)
        mayBeOn[line] = false;
}

void T_M4_Module::RequestAdcValue(uint8_t channel)
{
    SendCommand({0x10, channel});
}

void T_M4_Module::EnableFan(uint8_t on)
{
    SendCommand({0x11, on});
}
