#pragma once
// The model of a BMOVR unit, a CAN gateway with two channels: the stand's CAN records for its test.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBMOVR : public BlockTESMAR
{
public:
    BlockBMOVR(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The gateway's message object (not sent by any routine).
    const uint8_t gatewayMob[7] = {0x00, 0x01, 0xE5, 0x00, 0x05, 0x00, 0x08};
    // M1's CAN2 mailbox settings.
    const uint8_t mailbox[7] = {0x01, 0x01, 0xE5, 0x00, 0x02, 0x01, 0x08};
    // The message M1 sends into the unit: identifier 0x01E5, eight data bytes.
    const uint8_t message[13] = {0x01, 0x01, 0xE5, 0x00, 0x08, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
};
