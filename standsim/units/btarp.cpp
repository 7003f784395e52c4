/*
 * Configures the shared keyboard simulation for one model: the model number picks both the key
 * code table and the baud rate, and SimKeyboard does the rest.
 */
#include "standsim/units/btarp.h"

#include <memory>

namespace {

std::unique_ptr<SimUnit> Create(SimStand& stand, const QJsonObject& description)
{
    return std::make_unique<SimBTARP>(stand, description);
}

const bool registered = (RegisterSimUnitFamily("btarp", &Create), true);

// The code each key sends, key 0 first.
const uint8_t kCodes41[19] = {0x29, 0x05, 0x5A, 0x66, 0x76, 0x11, 0x14, 0x7D, 0x74, 0x7A,
                              0x75, 0x73, 0x72, 0x6C, 0x6B, 0x69, 0x71, 0x77, 0x70};
const uint8_t kCodes71[19] = {0x29, 0x0D, 0x5A, 0x12, 0x66, 0xE0, 0x76, 0x16, 0x1E, 0x26,
                              0x25, 0x2E, 0x36, 0x3D, 0x3E, 0x46, 0x45, 0x14, 0x11};
const uint8_t kCodesSerial[19] = {0x4D, 0x2B, 0x3A, 0x63, 0x61, 0x6A, 0x60, 0x69, 0x72, 0x7A,
                                  0x6B, 0x73, 0x74, 0x6C, 0x75, 0x7D, 0x70, 0x7E, 0x71};

// Models other than 41 and 71 fall through to the serial table. Rate makes the same choice, so a
// new model needs a branch in both. Each press is a single byte, in key order, and the loop bound
// must match the table length.
std::vector<QByteArray> Presses(int model)
{
    const uint8_t* codes = model == 41 ? kCodes41 : model == 71 ? kCodes71 : kCodesSerial;
    std::vector<QByteArray> presses;
    for (int key = 0; key < 19; ++key)
        presses.emplace_back(1, static_cast<char>(codes[key]));
    return presses;
}

uint32_t Rate(int model)
{
    return model == 41 ? 13500 : model == 71 ? 12500 : 38400;
}

} // namespace

// The model is read from the description twice because both values go straight to the base
// constructor.
SimBTARP::SimBTARP(SimStand& stand, const QJsonObject& description)
    : SimKeyboard(stand, description, 34, 5, Rate(standline::ModelOf(description)),
                  Presses(standline::ModelOf(description)))
{
}
