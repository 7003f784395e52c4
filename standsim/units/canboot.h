#pragma once
// The CAN boot loader of a simulated unit: takes the RAM program page by page, jumps into it, and
// then, with the FLASH erased, takes FLASH pages that the gateway passes on, one status per page.

#include <QJsonObject>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SimCanBoot
{
public:
    // "boot" of the unit's scenario entry: "failPage" (the FLASH target whose write never
    // verifies), "noRam" (the unit does not take the RAM program).
    void Configure(const QJsonObject& description);

    // A message with identifier 0x7E5 from the stand.
    void OnMessage(const std::vector<uint8_t>& data);
    // Status of a page load: 0x0D taken, otherwise the unit's error letter.
    uint8_t RamPage(uint16_t offset, const uint8_t* bytes);
    uint8_t FlashPage(uint32_t target, const uint8_t* bytes);

    // Test access: "boot:running", "boot:ramPages", "boot:flag", "boot:erases", "boot:restarts",
    // "boot:writes" (page loads, two bytes), "boot:pages" (distinct pages, two bytes), "boot:targets"
    // (the targets of those pages, four bytes each),
    // "boot:flash:XXXXXX" (128 bytes at a target).
    bool State(const std::string& name, std::vector<uint8_t>& value) const;

    static constexpr uint16_t kBootId = 0x7E5;

private:
    int failPage = -1;
    bool noRam = false;
    std::array<uint8_t, 2048> ram{};
    uint16_t ramPages = 0; // one bit per 128-byte page
    bool running = false;
    bool erased = false;
    int flag = -1;
    int erases = 0;
    int restarts = 0;
    int writes = 0;
    std::map<uint32_t, std::array<uint8_t, 128>> flash;
};
