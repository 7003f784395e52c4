/*
 * Models the memory of an HCS12 or HCS12X processor: FLASH in pages, EEPROM words, registers, tags
 * and lamps. Processor addresses are turned into a page and an offset, by Map for ordinary access
 * and by MapLoad for loading and erasing, and FLASH pages not yet stored read as erased. Register
 * writes can start FLASH and EEPROM commands, which take their code and data from registers or
 * from a word latched earlier. Configure builds the unit from the scenario and ends with a reset.
 */
#include "standsim/modules/bdmtarget.h"

#include "standsim/scenariocheck.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

// One FLASH page, 16384 bytes, which is also the size of each of the three address windows in Map.
constexpr uint16_t kPageBytes = 0x4000;

// The hexadecimal number of a test state's name ("mem:8000"), within max; false for anything else.
bool HexOf(const std::string& text, uint max, uint* value)
{
    // Stays false for empty text or trailing characters, so "80zz" is refused and not read as
    // 0x80.
    bool ok = false;
    *value = QString::fromStdString(text).toUInt(&ok, 16);
    return ok && *value <= max;
}

} // namespace

void SimBdmTarget::Configure(const QJsonObject& description)
{
    // Only the exact text "HCS12" selects the older processor; a missing or different value gives
    // HCS12X, which also decides the default partId.
    hcs12x = description.value(QStringLiteral("cpu")).toString(QStringLiteral("HCS12X")) != QLatin1String("HCS12");
    // The numbers may be written as texts in C notation ("0xC080") as well.
    partId = ScenarioIntegerOrText<uint16_t>(description, "partId", 0, 0xFFFF, hcs12x ? 0xC080 : 0x0012);
    memSize = ScenarioIntegerOrText<uint8_t>(description, "memSize", 0, 0xFF, 0x25);
    present = description.value(QStringLiteral("present")).toBool(true);
    flipReadAt = ScenarioIntegerOrText<int>(description, "flipReadAt", -1, 0xFFFF, -1);
    eepromStuck = description.value(QStringLiteral("eepromStuck")).toBool(false);
    flash.clear();
    eeprom.clear();
    tags.clear();
    lamps = {};
    registers = {};
    massErases = 0;
    programLatched = false;
    if (description.contains(QStringLiteral("serial"))) {
        const uint32_t value = ScenarioIntegerOrText<uint32_t>(description, "serial", 0, 0xFFFFFFFF, 0);
        // The serial number lies high byte first at offset 0x3015 of the upper fixed page, which
        // the processor sees at 0xF015. Serial 1000 is stored as 00 00 03 E8.
        std::vector<uint8_t>& top = flash[FixedHigh()];
        top.resize(kPageBytes, 0xFF);
        for (int i = 0; i < 4; ++i)
            top[static_cast<size_t>(0x3015 + i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
    if (description.contains(QStringLiteral("nodeId")))
        eeprom[0x0400] = static_cast<uint16_t>(0x4C00 | ScenarioIntegerOrText<uint8_t>(description, "nodeId", 0, 127, 0));
    // The unit starts with the memory its scenario gives it.
    Reset(2);
}

// Mode 1 enters BDM mode and any other value leaves it. Both put the bank set-up back to its
// start, so a page chosen with SetBank must be chosen again after a reset.
void SimBdmTarget::Reset(uint8_t mode)
{
    inBdm = mode == 1;
    ppage = FixedLow();
    block = 0;
    // Out of BDM mode the program runs from the start and reads its NodeID again.
    if (!inBdm)
        startedNodeId = NodeId();
}

// Gives the FLASH page and offset behind a processor address. Below 0x4000 there is no FLASH: the
// result is false and location is not set. The middle window follows ppage, so 0x9234 is offset
// 0x1234 of the page chosen at that moment.
bool SimBdmTarget::Map(uint16_t address, Location* location) const
{
    if (address < 0x4000)
        return false;
    if (address < 0x8000)
        *location = {FixedLow(), static_cast<uint16_t>(address - 0x4000)};
    else if (address < 0xC000)
        *location = {ppage, static_cast<uint16_t>(address - 0x8000)};
    else
        *location = {FixedHigh(), static_cast<uint16_t>(address - 0xC000)};
    return true;
}

bool SimBdmTarget::MapLoad(uint16_t address, uint8_t cpu, Location* location) const
{
    if (cpu == 0) {
        // HCS12: the address is an offset in the FLASH block chosen by the bank set-up.
        *location = {static_cast<uint8_t>(0x30 + (3 - (block & 3)) * 4 + address / kPageBytes),
                     static_cast<uint16_t>(address % kPageBytes)};
        return true;
    }
    return Map(address, location);
}

uint8_t SimBdmTarget::FlashByte(const Location& location) const
{
    const auto it = flash.find(location.first);
    // Wherever a page is created it is at once sized to kPageBytes, so any offset inside a page
    // can be indexed here.
    return it == flash.end() ? 0xFF : it->second[location.second];
}

void SimBdmTarget::ProgramByte(const Location& location, uint8_t value)
{
    std::vector<uint8_t>& page = flash[location.first];
    // Fills a page just created with erased bytes; a page already there has this size and keeps
    // its contents.
    page.resize(kPageBytes, 0xFF);
    // Programming only clears bits; a second write over data does not bring erased bits back.
    page[location.second] &= value;
}

uint8_t SimBdmTarget::ByteAt(uint16_t address) const
{
    // These addresses answer before the register file is looked at, so a value written to 0x0105
    // or 0x0115 is stored but never read back.
    switch (address) {
    case 0x001A: return static_cast<uint8_t>(partId >> 8);
    case 0x001B: return static_cast<uint8_t>(partId);
    case 0x001C: return memSize;
    case 0x0105: return 0xC0; // FLASH controller idle
    case 0x0115: return eepromStuck ? 0x00 : 0xC0;
    default: break;
    }
    Location location;
    if (Map(address, &location))
        return FlashByte(location);
    return address < registers.size() ? registers[address] : 0;
}

uint16_t SimBdmTarget::ReadWord(uint16_t address) const
{
    // An odd address is rounded down, so 0x001B gives the same word as 0x001A.
    const uint16_t even = static_cast<uint16_t>(address & ~1u);
    return static_cast<uint16_t>(ByteAt(even) << 8 | ByteAt(static_cast<uint16_t>(even + 1)));
}

void SimBdmTarget::WriteByte(uint16_t address, uint8_t value)
{
    if (address < registers.size())
        registers[address] = value;
    // The register is stored first, then bit 7 starts the command. Command code, address and data
    // must therefore be in place before this write.
    if (address == 0x0105 && (value & 0x80) != 0)
        RunFlashCommand();
    else if (address == 0x0115 && (value & 0x80) != 0)
        RunEepromCommand();
}

void SimBdmTarget::WriteWord(uint16_t address, uint16_t value)
{
    // A word for FLASH is only latched here and changes nothing until command 0x20 runs. A second
    // word written before that replaces the first.
    if (address >= 0x4000) {
        programAddress = address;
        programData = value;
        programLatched = true;
        return;
    }
    WriteByte(address, static_cast<uint8_t>(value >> 8));
    WriteByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value));
}

void SimBdmTarget::RunFlashCommand()
{
    const uint8_t command = registers[0x0106];
    if (command == 0x41) {
        flash.clear();
        ++massErases;
    } else if (command == 0x20 && programLatched) {
        Location location;
        // The address is mapped now, not when it was latched, so a change of ppage in between
        // moves the word to another page.
        if (Map(programAddress, &location)) {
            ProgramByte(location, static_cast<uint8_t>(programData >> 8));
            ProgramByte({location.first, static_cast<uint16_t>(location.second + 1)}, static_cast<uint8_t>(programData));
        }
        // The latch is used up, so another 0x20 does nothing until a new word is written.
        programLatched = false;
    }
}

void SimBdmTarget::RunEepromCommand()
{
    if (eepromStuck)
        return;
    const uint8_t command = registers[0x0116];
    // EEPROM is kept by word address, not byte address: the NodeID record is the entry 0x0400.
    const uint16_t word = static_cast<uint16_t>(registers[0x0118] << 8 | registers[0x0119]);
    const uint16_t data = static_cast<uint16_t>(registers[0x011A] << 8 | registers[0x011B]);
    if (command == 0x41)
        eeprom.clear();
    else if (command == 0x60 || command == 0x20)
        eeprom[word] = data;
}

void SimBdmTarget::LoadPage(uint16_t address, uint8_t cpu, const uint8_t* bytes)
{
    Location location;
    if (!MapLoad(address, cpu, &location))
        return;
    // Stops at the end of the page: from offset 0x3FC0 only the first 64 bytes are stored.
    // ProgramByte can only clear bits, so the area has to be erased before new data goes in.
    for (uint16_t i = 0; i < 128 && location.second + i < kPageBytes; ++i)
        ProgramByte({location.first, static_cast<uint16_t>(location.second + i)}, bytes[i]);
}

std::vector<uint8_t> SimBdmTarget::ReadPage(uint16_t address) const
{
    std::vector<uint8_t> page(128);
    for (uint16_t i = 0; i < 128; ++i)
        page[i] = ByteAt(static_cast<uint16_t>(address + i));
    // The configured default -1 equals no 16-bit address. Otherwise a read that starts exactly at
    // flipReadAt gets its last byte inverted, while the stored FLASH stays unchanged.
    if (flipReadAt == address)
        page[127] ^= 0xFF;
    return page;
}

void SimBdmTarget::EraseSector(uint16_t address, uint8_t cpu)
{
    Location location;
    if (!MapLoad(address, cpu, &location))
        return;
    // A page that was never stored already reads as erased.
    auto it = flash.find(location.first);
    if (it == flash.end())
        return;
    // A sector is 256 bytes, so offset 0x1234 erases 0x1200 to 0x12FF.
    const uint16_t start = static_cast<uint16_t>(location.second & ~0xFFu);
    std::fill(it->second.begin() + start, it->second.begin() + std::min<int>(start + 0x100, kPageBytes), 0xFF);
}

void SimBdmTarget::SetBank(uint8_t newPpage, uint8_t newBlock)
{
    // ppage steers the middle window of Map, while block counts only in MapLoad for cpu 0.
    ppage = newPpage;
    block = newBlock;
}

void SimBdmTarget::SetEepromTag(uint8_t tag, uint8_t value)
{
    tags[tag] = value;
}

// The EEPROM record wins if its high byte is 0x4C; then tag 'L' is taken, and with neither the
// answer is 0xFF.
uint8_t SimBdmTarget::NodeId() const
{
    const auto record = eeprom.find(0x0400);
    if (record != eeprom.end() && (record->second >> 8) == 0x4C)
        return static_cast<uint8_t>(record->second);
    const auto tag = tags.find('L');
    return tag != tags.end() ? tag->second : 0xFF;
}

bool SimBdmTarget::State(const std::string& name, std::vector<uint8_t>& value) const
{
    if (name == "lamps") {
        value.assign(lamps.begin(), lamps.end());
    } else if (name == "bdm") {
        value = {inBdm};
    } else if (name == "ppage") {
        value = {ppage, block};
    } else if (name == "eeprom") {
        value.clear();
        // Gives four bytes, high byte first, with missing words as FF FF. A unit configured with
        // only nodeId 10 shows 4C 0A FF FF.
        for (uint16_t word : {uint16_t(0x0400), uint16_t(0x0401)}) {
            const auto it = eeprom.find(word);
            const uint16_t data = it == eeprom.end() ? 0xFFFF : it->second;
            value.push_back(static_cast<uint8_t>(data >> 8));
            value.push_back(static_cast<uint8_t>(data));
        }
    } else if (name == "tags") {
        const auto flag = tags.find('B');
        const auto node = tags.find('L');
        // A tag never set shows as 0 here, whereas NodeId() answers 0xFF for a missing 'L'.
        value = {flag == tags.end() ? uint8_t(0) : flag->second, node == tags.end() ? uint8_t(0) : node->second};
    } else if (name == "massErases") {
        // Held at 255 so that a larger count does not wrap round in the single byte.
        value = {static_cast<uint8_t>(std::min(massErases, 255))};
    } else if (name.rfind("mem:", 0) == 0) {
        uint address = 0;
        if (!HexOf(name.substr(4), 0xFFFF, &address))
            return false;
        value.resize(128);
        // Reads as the processor would, so the bytes depend on the current ppage and may include
        // registers.
        for (uint16_t i = 0; i < 128; ++i)
            value[i] = ByteAt(static_cast<uint16_t>(address + i));
    } else if (name.rfind("page:", 0) == 0) {
        // "page:3A:0010" names page 0x3A and offset 0x0010 directly, whatever ppage is set to.
        const QStringList parts = QString::fromStdString(name.substr(5)).split(QLatin1Char(':'));
        if (parts.size() != 2)
            return false;
        uint page = 0;
        uint offset = 0;
        if (!HexOf(parts[0].toStdString(), 0xFF, &page) || !HexOf(parts[1].toStdString(), kPageBytes - 1, &offset))
            return false;
        const Location start{static_cast<uint8_t>(page), static_cast<uint16_t>(offset)};
        value.resize(128);
        // Past the end of the page the rest is filled with 0xFF; it does not run on into the next
        // page.
        for (uint16_t i = 0; i < 128; ++i)
            value[i] = start.second + i < kPageBytes ? FlashByte({start.first, static_cast<uint16_t>(start.second + i)}) : 0xFF;
    } else {
        return false;
    }
    return true;
}

bool SimBdmTarget::SetState(const std::string& name, const std::vector<uint8_t>& value)
{
    if (name.rfind("mem:", 0) != 0)
        return false;
    // Puts bytes straight into FLASH, as a unit programmed earlier would hold them.
    uint address = 0;
    if (!HexOf(name.substr(4), 0xFFFF, &address))
        return false;
    // Each byte is mapped on its own, so a range may cross into the next window. At the first
    // address without FLASH the call fails, but bytes already placed stay: two bytes from 0xFFFF
    // store one, then wrap to 0x0000 and return false.
    for (size_t i = 0; i < value.size(); ++i) {
        Location location;
        if (!Map(static_cast<uint16_t>(address + i), &location))
            return false;
        std::vector<uint8_t>& page = flash[location.first];
        page.resize(kPageBytes, 0xFF);
        // Assigned, not combined as in ProgramByte, so this can also turn 0 bits back into 1.
        page[location.second] = value[i];
    }
    return true;
}
