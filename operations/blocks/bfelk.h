#pragma once
// The model of a BFELK unit.

#include "operations/blocktesmar.h"

class BlockBFELK : public BlockTESMAR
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
    static constexpr int kInputs = 8;
    static constexpr int kAnalogInputs = 4;

    BlockBFELK(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The unit object (index * 256 + sub-index) of kind for input or group n; 0 for a kind the unit
    // lacks. The analog inputs' code is that of the group: the caller adds the input number.
    static int ObjectIndex(int kind, int n);
    // The volts that an analog count of 255 stands for.
    static double InputScale() { return 73.0; }
};
