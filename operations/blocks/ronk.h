#pragma once
// The model of a BRONK sensor: its line rate, its request, the length of its answer, and the
// decoding of an answer into the values text.

#include "operations/blocktesmar.h"

#include <QString>

#include <cstdint>

class BlockRONK : public BlockTESMAR
{
public:
    // Made from the sensor type (the number after the type code); the name is the type code itself.
    explicit BlockRONK(uint sensorType);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    int GetBaudRate() const { return baudRate; }
    const uint8_t* GetRequest() const { return request; }
    int GetRequestSize() const { return requestSize; }
    int GetAnswerSize() const { return answerSize; }

    // Sensor types 1 to 4; the model has no rate, request or answer for any other.
    bool IsKnownType() const { return sensorType >= 1 && sensorType <= 4; }

    // The exchanges of a type 4 sensor: 0 opens the dialogue, 1 asks for the temperature, 2 for the
    // pressure code. Builds the request with its CRC-16/MODBUS and sets its sizes; another kind
    // recomputes the check of the present request. Returns the index of the last byte written.
    enum Kind { OpenDialogue = 0, Temperature = 1, Pressure = 2 };
    int BuildRequest(int kind);

    // The values text of one answer: "FALSE 0 0 0 " when it is unusable. For types 1 to 3 data
    // starts with the sensor's first byte, for type 4 with the count byte in front of it; length is
    // the number of answer bytes and data holds at least that many (type 4: one more).
    QString DecodeAnswer(const uint8_t* data, int length) const;

    // Whether the received bytes are a whole answer of this sensor type: its length, and its own
    // check where the type has one (type 2: the first byte 1 and its CRC). Never reads beyond count.
    bool AcceptsAnswer(const uint8_t* received, int count) const;

    // The text of an answer that is not usable.
    static QString UnusableText() { return QStringLiteral("FALSE 0 0 0 "); }

    static constexpr int kRequestCapacity = 12;

    uint sensorType;
    // Sensor types 1 to 3 have their request from the start; a type 4 sensor has only its first
    // byte until its exchange is built, and no other type has any.
    int baudRate = 0;
    uint8_t request[kRequestCapacity] = {};
    int requestSize = 0;
    int answerSize = 0;
};

// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001, no final XOR.
uint16_t Crc16Modbus(const uint8_t* data, int length);
