#pragma once
// The model of a BLUSK unit: the CAN settings that the stand's M1 module takes for the unit's CAN2
// line, sent as they stand.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockBLUSK : public BlockTESMAR
{
public:
    BlockBLUSK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The 7 settings bytes of two M1 mailboxes.
    uint8_t mailboxA[7] = {0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08};
    uint8_t mailboxB[7] = {0x01, 0x01, 0xE7, 0x00, 0x03, 0x01, 0x00};
    // Two CAN records (identifiers 0x01E5 and 0x0082, no data); bytes 0 and 3 are the unit's marks.
    uint8_t messageA[13] = {0x01, 0x01, 0xE5, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t messageB[13] = {0x01, 0x00, 0x82, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
};
