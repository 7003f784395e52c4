/*
 * Keeps one request and one answer in fixed, zeroed heap buffers and exchanges them through the
 * process-wide stand library. The setters cut lengths and copies to the buffer capacities, so Send
 * passes on a request length that fits. The network variant puts a four-byte header before the
 * payload and rewrites it whenever address, mode or payload length changes; until one of these is
 * set or the header is written directly, the buffer holds no header. Callers fill the request,
 * call Send, then check the status before reading the answer.
 */
#include "stand/orvmessage.h"

#include "stand/orv_library.h"

#include <algorithm>
#include <cstring>

ORVMessage::ORVMessage(uint16_t requestCapacity, uint16_t answerCapacity, QObject* parent)
    : QObject(parent)
    , request(new uint8_t[requestCapacity]())
    , answer(new uint8_t[answerCapacity]())
    , requestCapacity(requestCapacity)
    , answerCapacity(answerCapacity)
{
}

ORVMessage::~ORVMessage()
{
    delete[] request;
    delete[] answer;
}

void ORVMessage::Send()
{
    ORV_Library& library = ORV_Library::Instance();
    status = library.GetStatus();
    if (!library.IsOpened()) {
        // A library that was closed cleanly still has status 0; that must not pass for an exchange.
        if (status == ORV_Library::StatusOk)
            status = ORV_Library::StatusNotLoaded;
        // Nothing came: nor does anything of the previous answer stay readable.
        std::memset(answer, 0, answerCapacity);
        answerLength = 0;
        return;
    }

    // A short answer must not leave the previous answer's bytes behind its end.
    std::memset(answer, 0, answerCapacity);
    // Goes in as the room in the answer buffer and comes back as the reported count.
    uint32_t count = answerCapacity;
    status = library.Send(&channel, request, &requestLength, answer, &count);
    // The library reports how much it received; never believe more than the buffer holds.
    answerLength = static_cast<uint16_t>(std::min<uint32_t>(count, answerCapacity));
}

void ORVMessage::SetRequestLength(const uint16_t* value)
{
    requestLength = std::min(*value, requestCapacity);
}

void ORVMessage::SetAnswerLength(const uint16_t* value)
{
    answerLength = std::min(*value, answerCapacity);
}

void ORVMessage::CopyIntoRequest(const uint16_t* offset, const uint16_t* count, const uint8_t* source)
{
    // Also keeps the subtraction below from wrapping: capacity 16 and offset 20 would give 65532.
    if (*offset >= requestCapacity)
        return;
    const uint16_t fit = std::min<uint16_t>(*count, requestCapacity - *offset);
    std::memcpy(request + *offset, source, fit);
}

NetworkMessage::NetworkMessage(uint16_t requestCapacity, uint16_t answerCapacity, QObject* parent)
    : ORVMessage(requestCapacity, answerCapacity, parent)
{
}

void NetworkMessage::WriteHeader()
{
    // High byte first: a payload of 300 bytes (0x012C) gives 0x01, 0x2C.
    const uint8_t header[4] = {address, mode, static_cast<uint8_t>(payloadLength >> 8),
                               static_cast<uint8_t>(payloadLength & 0xFF)};
    const uint16_t offset = 0;
    const uint16_t count = headerLength;
    CopyIntoRequest(&offset, &count, header);
}

void NetworkMessage::SetAddress(const uint8_t* value)
{
    address = *value;
    WriteHeader();
}

void NetworkMessage::SetMode(const uint8_t* value)
{
    mode = *value;
    WriteHeader();
}

uint16_t NetworkMessage::MaxPayload() const
{
    return GetRequestCapacity() > headerLength ? GetRequestCapacity() - headerLength : 0;
}

void NetworkMessage::SetPayload(const uint8_t* payload, const uint16_t* length)
{
    // With capacity 10, a payload of 8 is cut to 6, and the request length becomes 10.
    payloadLength = std::min(*length, MaxPayload());
    command = payloadLength > 0 ? payload[0] : 0;
    const uint16_t offset = headerLength;
    CopyIntoRequest(&offset, &payloadLength, payload);
    const uint16_t total = headerLength + payloadLength;
    SetRequestLength(&total);
    WriteHeader();
}

void NetworkMessage::SetDataLength(const uint16_t* value)
{
    // Changes only the lengths; payload bytes already in the buffer stay as they are.
    payloadLength = std::min(*value, MaxPayload());
    const uint16_t total = headerLength + payloadLength;
    SetRequestLength(&total);
    WriteHeader();
}

void NetworkMessage::SetCommand(const uint8_t* value)
{
    // The payload length stays unchanged, so at length 0 this byte lies beyond the request's end.
    command = *value;
    const uint16_t offset = headerLength;
    const uint16_t count = 1;
    CopyIntoRequest(&offset, &count, value);
}

void NetworkMessage::SetData(const uint8_t* value)
{
    // The length must be set first, as it decides how many bytes are read from value.
    if (payloadLength < 2)
        return;
    const uint16_t offset = headerLength + 1;
    const uint16_t count = payloadLength - 1;
    CopyIntoRequest(&offset, &count, value);
}

uint16_t NetworkMessage::GetAnswerDataLength() const
{
    return GetAnswerLength() > headerLength ? GetAnswerLength() - headerLength : 0;
}
