#pragma once
// The model of a BVINTA keyboard: the serial rate at which it sends its key messages.

#include "operations/blocktesmar.h"

class BlockBVINTA : public BlockTESMAR
{
public:
    BlockBVINTA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    int GetBaudRate() const { return baudRate; }

    int baudRate = 4800;
};
