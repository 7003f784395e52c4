#pragma once
// The model of a BGLIMB unit: the connection mode the stand last switched it to, and the object
// codes of each mode's measurements, thresholds and states.

#include "operations/blocktesmar.h"

class BlockBGLIMB : public BlockTESMAR
{
public:
    BlockBGLIMB(const QString& name, int nodeId, int option = 0);

    QString GetTypeName() const override;
    uint GetModelNumber() const override;

    // The modes: 1-Wire lines, PS0 inputs, AS inputs, PS1 inputs (with thresholds), DU1 keys.
    enum Mode { Wire = 0, Ps0 = 1, As = 2, Ps1 = 3, Keys = 4 };
    static constexpr int kThresholdMode = Ps1;
    static constexpr int kKeyMode = Keys;
    static constexpr int kThresholdChannels = 16;

    // The object of kind 0-3 and channel n in the current mode; 0 where the mode has none.
    int GetObjectCode(int kind, int n) const;
    // The same for a given mode.
    static int ObjectCode(int mode, int kind, int n);

    int mode = 0;
};
