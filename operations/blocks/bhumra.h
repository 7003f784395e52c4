#pragma once
// The model of a BHUMRA unit.

#include "operations/blocktesmar.h"

class BlockBHUMRA : public BlockTESMAR
{
public:
    // What the object codes of ObjectIndex stand for.
    enum ObjectKind {
        InputThreshold1 = 0,
        InputThreshold2 = 1,
        InputVoltage = 2,
        Config = 3,
        InputBits = 4,
        Outputs8 = 5,
        Outputs16 = 6,
        AnalogOutputs = 7,
        AnalogInputs = 8,
    };
    static constexpr int kInputs = 24;

    BlockBHUMRA(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The unit object (index * 256 + sub-index) of kind for input or group n; 0 for a kind the unit lacks.
    static int ObjectIndex(int kind, int n);
    // The volts that an input count of 255 stands for.
    static double InputScale() { return 146.0; }
};
