/*
 * Sets up the serial and CAN test exchange of a BRUSK unit at construction and maps value types to
 * object codes. The node id starts as the unit's own, cut to one byte.
 */
#include "operations/blocks/brusk.h"

#include <cstring>

BlockBRUSK::BlockBRUSK(const QString& name, int nodeId, int option)
    : BlockTESMAR(name, nodeId, option)
    , mailboxA{0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08}
    , mailboxB{0x01, 0x00, 0x0A, 0x00, 0x02, 0x00, 0x04}
    , sdoNodeId(static_cast<uint8_t>(nodeId))
{
    // The buffers have no initial values of their own, so they are cleared before the short
    // messages are copied in; the rest stays zero and also ends the texts.
    std::memset(serialRequest, 0, sizeof serialRequest);
    std::memset(serialReply, 0, sizeof serialReply);
    std::memset(canRequest, 0, sizeof canRequest);
    std::memset(canReply, 0, sizeof canReply);
    const uint8_t request[] = {0xFF, 'T', 'E', 'S', 'T'};
    std::memcpy(serialRequest, request, sizeof request);
    const uint8_t reply[] = {0xFF, 'O', 'K'};
    std::memcpy(serialReply, reply, sizeof reply);
    // CAN records: byte 0, identifier high and low, byte 3, length, data.
    const uint8_t canTest[] = {0x01, 0x00, 0x0A, 0x00, 4, 'T', 'E', 'S', 'T'};
    // The length byte 4 must match the four letters of TEST. The request uses identifier 0x000A,
    // the reply below 0x000B.
    std::memcpy(canRequest, canTest, sizeof canTest);
    const uint8_t canOk[] = {0x00, 0x00, 0x0B, 0x00, 2, 'O', 'K'};
    std::memcpy(canReply, canOk, sizeof canOk);
}

QString BlockBRUSK::GetTypeName() const
{
    return QStringLiteral("BRUSK");
}

uint BlockBRUSK::GetModelNumber() const
{
    return NumberAfter(QStringLiteral("BRUSK"));
}

int BlockBRUSK::GetObjectCode(int type)
{
    switch (type) {
    case 1: return 0x1018 * 256 + 4;
    case 2: return 0x5200 * 256 + 1;
    case 3: return 0x5200 * 256 + 2;
    case 4: return 0x5201 * 256 + 1;
    case 5: return 0x5201 * 256 + 2;
    default: return 0;
    }
}
