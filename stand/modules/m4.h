#pragma once
// Commands of the M4 module, the relay supply micro-controller: ready-made load and supply relay words, fan, ADC.

#include "stand/modules/module.h"

#include <cstdint>

class T_M4_Module : public T_ORV_Module
{
public:
    static constexpr int kTableSize = 27;
    enum Line { LineLoad = 0, LineSupply = 1 };

    T_M4_Module();
    ~T_M4_Module() override;

    // Sends the load word (line 0) of the index; an index outside 0-26 is refused.
    void SendLoadWord(int index);
    // Switches the fan (on for every index but 0), then sends the supply word (line 1) of the index.
    void SendSupplyWord(int index);
    void SendTableWord(int line, int index);
    void RequestAdcValue(uint8_t channel);
    void EnableFan(uint8_t on);

    // The word of a line at an index; 0 outside the tables.
    uint16_t TableWord(int line, int index) const;
    // Whether the line (LineLoad, LineSupply) may hold a word other than index 0's: this object sent
    // one (a failed command may still have been carried out), or has not yet had index 0 confirmed
    // (what an earlier connection or program left is not known). A switch-off settles only what may be on.
    bool LineMayBeOn(int line) const { return line >= 0 && line <= 1 && mayBeOn[line]; }

private:
    void InitTables();
    // Throws the refusal for a line or index outside the tables, before anything is sent.
    void CheckIndex(int line, int index);

    uint16_t tables[2][kTableSize];
    bool mayBeOn[2] = {true, true};
};
