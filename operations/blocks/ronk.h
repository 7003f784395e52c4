#pragma once
// The model of a BRONK sensor: its line rate, its request and the length of its answer.

#include "operations/blocktesmar.h"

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

    static constexpr int kRequestCapacity = 12;

    uint sensorType;
    // Sensor types 1 to 3 have their request from the start; a type 4 sensor has only its first
    // byte until its exchange is built, and no other type has any.
    int baudRate = 0;
    uint8_t request[kRequestCapacity] = {};
    int requestSize = 0;
    int answerSize = 0;
};
