#pragma once
// The object dictionary of the logic-input units (BJURTEN, BJURT, BPERVA): thresholds, input
// voltages, input bits and outputs, by kind and input number.

namespace logicinputs {
enum ObjectKind {
    InputThreshold1 = 0,
    InputThreshold2 = 1,
    InputVoltage = 2,
    // BJURTEN, BJURT: the input bits 0x6000/n; BPERVA: its configuration 0x2301/2.
    InputBits = 3,
    // BPERVA only: the input word 0x6100/(n + 1) and the outputs 0x6200/0.
    InputWord = 4,
    Outputs = 5,
};
} // namespace logicinputs

// The object code (index * 256 + sub-index) of kind for input n of BJURTEN and BJURT; 0 for another kind.
int LogicInputObject(int kind, int n);
// The same for BPERVA, whose input bits sit in a word object and which has outputs.
int LogicInputObjectPERVA(int kind, int n);
