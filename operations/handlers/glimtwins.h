#pragma once
// The routines that the BGLIMB and BGLIMD handler sets share: each connects one group of the unit's
// inputs at a time (the connection mode), drives the selected inputs through M3's contacts, writes
// thresholds and key masks into the unit's objects and reads the mode's measurements back. A family
// gives its counts, objects and handler state words in a table; the steps are the same.

#include <QString>

class BlockTESMAR;
class OperationORV;

namespace glimtwins {

// What group 1 connects in one mode: mask bits 0.. to contacts firstContact.. (bits 0 for none).
struct ContactRun {
    int bits = 0;
    int firstContact = 1;
};

// What a values text carries after I and U in one mode.
struct ValuesRow {
    enum Kind { Nothing, WireLines, Inputs, AsInputs, Keys };
    Kind kind = Nothing;
    // Channels read (1-Wire lines, inputs, AS inputs).
    int channels = 0;
    // Measurements are signed 16-bit counts of this many per volt (or per milliampere).
    int divisor = 1;
    // Bytes of the input or key states object.
    int stateBytes = 1;
    // 1-Wire lines only: a failed read gives 0 instead of ending the values text.
    bool failedReadIsZero = false;
};

struct Twin {
    const char* name;
    // The modes 0..lastMode; another mode is stored and selects nothing.
    int lastMode;
    int thresholdMode;
    int thresholdChannels;
    int thresholdFactor;
    int keyMode;
    int keyMaskBytes;
    // handlerState words of the remembered supply index and key mask.
    int supplyWord;
    int keyMaskWord;
    ContactRun contacts[5];
    ValuesRow values[5];
    // The object of a mode, kind and channel (the model's table).
    int (*objectCode)(int mode, int kind, int n);
    // The model's mode field; null when the unit is no model of the family.
    int* (*modeOf)(BlockTESMAR* unit);
};

void ConnectLines(OperationORV& op, const Twin& twin);
void SetParameters(OperationORV& op, const Twin& twin, const QString& text);
void GetTestValues(OperationORV& op, const Twin& twin);

} // namespace glimtwins
