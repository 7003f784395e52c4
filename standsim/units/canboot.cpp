/*
 * Simulates a boot loader as a chain of gates. RamPage collects the program, OnMessage starts it
 * once all pages are there and then erases the FLASH, and only after both does FlashPage accept
 * data. State exposes the flags, counters and memory for tests without changing them. The required
 * order is RAM pages, jump, erase, FLASH pages.
 */
#include "standsim/units/canboot.h"

#include "standsim/scenariocheck.h"

#include <QString>

#include <algorithm>

namespace {

uint8_t Crc8(const uint8_t* data, int length)
{
    uint8_t crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        // High bit first from a start of 0: the single byte 0x01 shifts up to 0x80 in seven steps,
        // and the eighth gives 0x8C.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) != 0 ? static_cast<uint8_t>((crc << 1) ^ 0x8C) : static_cast<uint8_t>(crc << 1);
    }
    return crc;
}

constexpr uint8_t kTaken = 0x0D;
constexpr uint16_t kRamEntry = 0x28F2;

} // namespace

void SimCanBoot::Configure(const QJsonObject& description)
{
    // A FLASH target, also as a text in C notation ("0xFD8000").
    failPage = ScenarioIntegerOrText<int>(description, "failPage", -1, 0x7FFFFFFF, -1);
    noRam = description.value(QStringLiteral("noRam")).toBool(false);
}

void SimCanBoot::OnMessage(const std::vector<uint8_t>& data)
{
    // The branches below read up to byte 5 without checking the length again.
    if (data.size() < 8)
        return;
    if (data[0] == 0x04) {
        // Only the running flag falls. The loaded RAM pages, the FLASH and the erased flag stay,
        // so a new jump works without loading again, but FLASH pages are refused until it comes.
        running = false;
        ++restarts;
        return;
    }
    if (data[0] != 0x80)
        return;
    switch (data[1]) {
    case 0x83: {
        // The jump into RAM: the whole program loaded, the right entry, the right check byte.
        const uint16_t entry = static_cast<uint16_t>(data[3] << 8 | data[2]);
        // 0xFFFF means all sixteen 128-byte pages of the 2048-byte RAM have arrived, in whatever
        // order.
        if (ramPages == 0xFFFF && entry == kRamEntry && Crc8(&data[2], 2) == data[4])
            running = true;
        break;
    }
    case 0xAC:
        // The check covers bytes 2 to 4, and byte 4 must be 0x03; otherwise the old flag stays.
        if (Crc8(&data[2], 3) == data[5] && data[4] == 0x03)
            flag = data[3];
        break;
    case 0xAB:
        // An erase before the jump is ignored and not counted.
        if (running) {
            flash.clear();
            erased = true;
            ++erases;
        }
        break;
    default:
        break;
    }
}

uint8_t SimCanBoot::RamPage(uint16_t offset, const uint8_t* bytes)
{
    // Whole pages only, below 2048: the highest offset that passes is 1920, so the copy ends
    // exactly at the end of the array.
    if (noRam || offset % 128 != 0 || offset >= ram.size())
        return 'E';
    std::copy(bytes, bytes + 128, ram.begin() + offset);
    // Offset 384 sets bit 3. Loading a page again replaces its bytes and leaves the mask as it
    // was.
    ramPages = static_cast<uint16_t>(ramPages | 1u << (offset / 128));
    return kTaken;
}

uint8_t SimCanBoot::FlashPage(uint32_t target, const uint8_t* bytes)
{
    if (!running || !erased)
        return 'E';
    // Counts loads that end in 'V' too, but not those refused with 'E'.
    ++writes;
    auto [it, fresh] = flash.try_emplace(target);
    if (fresh)
        it->second.fill(0xFF);
    // FLASH bits only go from 1 to 0: a page written twice keeps the first write's zeros.
    for (int i = 0; i < 128; ++i)
        it->second[static_cast<size_t>(i)] &= bytes[i];
    // Writing 0x0F over 0xF0 leaves 0x00, which differs from the data and fails. The changed bytes
    // stay in the page even then.
    const bool verified = std::equal(bytes, bytes + 128, it->second.begin());
    if ((failPage >= 0 && target == static_cast<uint32_t>(failPage)) || !verified)
        return 'V';
    return kTaken;
}

bool SimCanBoot::State(const std::string& name, std::vector<uint8_t>& value) const
{
    auto twoBytes = [&value](int number) {
        value = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
    };
    if (name == "boot:running") {
        value = {running};
    } else if (name == "boot:ramPages") {
        twoBytes(ramPages);
    } else if (name == "boot:flag") {
        // The second byte tells a flag that was received as 0 from one never received.
        value = {static_cast<uint8_t>(flag < 0 ? 0 : flag), flag >= 0};
    } else if (name == "boot:erases") {
        value = {static_cast<uint8_t>(erases)};
    } else if (name == "boot:restarts") {
        value = {static_cast<uint8_t>(restarts)};
    } else if (name == "boot:writes") {
        twoBytes(writes);
    } else if (name == "boot:pages") {
        twoBytes(static_cast<int>(flash.size()));
    } else if (name == "boot:targets") {
        // Every page written since the erase, four bytes each (high byte first), in address order.
        value.clear();
        for (const auto& page : flash) {
            for (int shift = 24; shift >= 0; shift -= 8)
                value.push_back(static_cast<uint8_t>(page.first >> shift));
        }
    } else if (name == "boot:ram") {
        value.assign(ram.begin(), ram.end());
    } else if (name.rfind("boot:flash:", 0) == 0) {
        // The text after the 11-character prefix is hexadecimal; if it can't be parsed, the target
        // becomes 0.
        const uint32_t target = QString::fromStdString(name.substr(11)).toUInt(nullptr, 16);
        const auto it = flash.find(target);
        // A page not written since the erase reads as erased FLASH.
        value.assign(128, 0xFF);
        if (it != flash.end())
            value.assign(it->second.begin(), it->second.end());
    } else {
        return false;
    }
    return true;
}
