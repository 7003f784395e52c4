#pragma once
// The unit's HCS12 or HCS12X processor behind the simulated BDM loader: registers, paged FLASH
// with its erase and program commands, EEPROM with its controller, the NodeID and the two lamps.
// Its program takes the NodeID from the EEPROM when it starts, as the unit's CAN node does.

#include <QJsonObject>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SimBdmTarget
{
public:
    // "bdmTarget" of the scenario: "cpu" ("HCS12" or "HCS12X"), "partId", "memSize", "present"
    // (false: nothing answers behind the BDM plug), "flipReadAt" (a page read at this address
    // comes back with its last byte flipped), "eepromStuck" (the EEPROM controller never gets
    // ready), "serial" (already in the boot loader), "nodeId" (already in the EEPROM).
    void Configure(const QJsonObject& description);

    bool Present() const { return present; }

    void Reset(uint8_t mode);
    // Memory as the BDM hardware commands see it: 16-bit addresses through the page register.
    uint16_t ReadWord(uint16_t address) const;
    void WriteByte(uint16_t address, uint8_t value);
    void WriteWord(uint16_t address, uint16_t value);
    // The loader module's own commands.
    void LoadPage(uint16_t address, uint8_t cpu, const uint8_t* bytes);
    std::vector<uint8_t> ReadPage(uint16_t address) const;
    void EraseSector(uint16_t address, uint8_t cpu);
    void SetBank(uint8_t ppage, uint8_t block);
    void SetEepromTag(uint8_t tag, uint8_t value);
    uint8_t NodeId() const;
    // The NodeID the processor's program took when it last started (at a reset that does not enter
    // BDM mode, and with its scenario): the node its unit answers at on CAN; 0xFF for none.
    uint8_t StartedNodeId() const { return startedNodeId; }
    void SetLamp(int lamp, uint8_t state) { lamps[static_cast<size_t>(lamp)] = state; }

    // Test access: "lamps", "bdm", "ppage", "eeprom" (words 0x0400 and 0x0401), "tags" ('B', 'L'),
    // "massErases", "mem:XXXX" (128 bytes from a 16-bit address), "page:PP:OOOO" (128 bytes of a page).
    bool State(const std::string& name, std::vector<uint8_t>& value) const;
    bool SetState(const std::string& name, const std::vector<uint8_t>& value);

private:
    using Location = std::pair<uint8_t, uint16_t>; // page register value, offset in the 16 KB page
    uint8_t FixedLow() const { return hcs12x ? 0xFD : 0x3E; }
    uint8_t FixedHigh() const { return hcs12x ? 0xFF : 0x3F; }
    // A 16-bit address through the fixed pages and the window; false below the FLASH.
    bool Map(uint16_t address, Location* location) const;
    // Where the loader module puts a page for processor code cpu.
    bool MapLoad(uint16_t address, uint8_t cpu, Location* location) const;
    uint8_t FlashByte(const Location& location) const;
    void ProgramByte(const Location& location, uint8_t value);
    uint8_t ByteAt(uint16_t address) const;
    void RunFlashCommand();
    void RunEepromCommand();

    bool present = true;
    bool hcs12x = true;
    uint16_t partId = 0xC080;
    uint8_t memSize = 0x25;
    int flipReadAt = -1;
    bool eepromStuck = false;
    bool inBdm = false;
    uint8_t ppage = 0xFD;
    uint8_t block = 0;
    std::array<uint8_t, 0x400> registers{};
    std::map<uint8_t, std::vector<uint8_t>> flash;
    std::map<uint16_t, uint16_t> eeprom;
    std::map<uint8_t, uint8_t> tags;
    std::array<uint8_t, 2> lamps{};
    // The word write into FLASH that the next word program command programs.
    uint16_t programAddress = 0;
    uint16_t programData = 0xFFFF;
    bool programLatched = false;
    int massErases = 0;
    uint8_t startedNodeId = 0xFF;
};
