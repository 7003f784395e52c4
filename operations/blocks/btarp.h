#pragma once
// The model of a BTARP keyboard: the key codes its model sends and the keys of the last reception.

#include "operations/blocktesmar.h"

#include <cstdint>

class BlockTARP : public BlockTESMAR
{
public:
    BlockTARP(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    static constexpr int kKeys = 19;

    // Sets keyMask from the received bytes: bit i for every byte equal to code i of the model's table.
    void DecodeKeys(uint count, const uint8_t* bytes);
    uint GetKeyMask() const { return keyMask; }

    // Entry i is 1 << i.
    uint keyBits[kKeys];
    // The code the model's key i sends: the PS/2 sets of models 41 and 71, the serial codes of the
    // other models, and for model 0 the key bits themselves.
    uint keyCodes[kKeys];
    uint keyMask = 0;
};
