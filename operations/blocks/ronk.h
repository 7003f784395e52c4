#pragma once
// The model of a BRONK unit.

#include "operations/blocktesmar.h"

class BlockRONK : public BlockTESMAR
{
public:
    // Made from the sensor type (the number after the type code); the name is the type code itself.
    explicit BlockRONK(uint sensorType);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;
    uint sensorType;
};
