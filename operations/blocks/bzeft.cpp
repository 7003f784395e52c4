/*
 * Builds the fuel sensor answer and the serial commands for a BZEFT unit in buffers the object
 * owns. Both builders return a pointer into those buffers and set the shared expectedCanId, so the
 * last one called decides which CAN id is expected. A further call overwrites the earlier frame of
 * the same kind.
 */
#include "operations/blocks/bzeft.h"

#include "operations/blocks/fuelframes.h"
#include "stand/checksum.h"

#include <algorithm>

BlockBZEFT::BlockBZEFT(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
{
}

QString BlockBZEFT::GetTypeName() const
{
    return QStringLiteral("BZEFT");
}

uint BlockBZEFT::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BZEFT"));
}

const uint8_t* BlockBZEFT::BuildFuelAnswer()
{
    static const uint8_t kAnswer[13] = {0x01, 0x18, 0x07, 0x80, 0x4E, 0x02, 0x8F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    fuelframes::BuildAnswer(kAnswer, fuelAnswer);
    fuelAnswerLength = kFuelAnswerSize;
    expectedCanId = static_cast<uint16_t>(nodeId + 0x180);
    return fuelAnswer;
}

const uint8_t* BlockBZEFT::BuildCommand(uint8_t code, uint8_t arg)
{
    struct Frame {
        uint8_t code;
        uint8_t size;
        uint8_t data[8];
    };
    static const Frame kFrames[] = {
        {0x01, 8, {0x01, 0x00, 0x00, 0x00, 0x6F, 0x00, 0x00, 0x00}},
        {0x14, 4, {0x61, 0x00, 0x00, 0x00}},
        {0x21, 1, {0x66}},
        {0x29, 1, {0x00}},
        {0x42, 2, {0x32, 0x01}},
    };
    const Frame* frame = nullptr;
    for (const Frame& row : kFrames) {
        if (row.code == code)
            frame = &row;
    }
    // Rejected before anything is written, so the previous command, its length and expectedCanId
    // survive. For codes other than 0x29 the argument is ignored.
    if (frame == nullptr || (code == 0x29 && arg != 0x10 && arg != 0x20 && arg != 0x30))
        return nullptr;

    command[0] = code;
    std::copy(frame->data, frame->data + frame->size, command + 1);
    if (code == 0x29)
        command[1] = arg;
    // The check covers the code byte as well as the data: 0x29 has one data byte, so body is 2,
    // the check lands at indexes 2 and 3, and commandLength is 4.
    const int body = 1 + frame->size;
    const uint16_t crc = Crc16CcittFalse(command, body);
    command[body] = static_cast<uint8_t>(crc & 0xFF);
    command[body + 1] = static_cast<uint8_t>(crc >> 8);
    commandLength = static_cast<uint8_t>(body + 2);
    expectedCanId = static_cast<uint16_t>(nodeId + 0x380);
    return command;
}

int BlockBZEFT::ChannelObject(int k) const
{
    const int channels = mode != 0 ? 5 : 4;
    // Sub-indexes start at 1: k = 0 gives 0x250201, and k = 4 gives 0x250205 only when mode is not
    // 0.
    return k >= 0 && k < channels ? 0x2502 * 256 + k + 1 : 0;
}
