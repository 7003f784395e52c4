#pragma once
// The input lines of each BPALOR modification: kind, full-scale value and the tester's comparison
// factor of every line. The BLORT window and tester use the same line kinds.

#include <QString>

#include <array>

enum InputLineType : int { LineNone = 0, LineVoltage = 1, LineCurrent = 2, LineShunt = 3 };

struct InputLine {
    InputLineType type = LineNone;
    // The reading that the largest positive raw code stands for, in V, A or mV by type.
    unsigned nominal = 0;
    // Multiplies a converted reading into the unit of the stimulus the tester applies: 1 for voltage
    // and shunt lines; current lines are stimulated in millivolts.
    double coefficient = 0;
};

struct InputLineTable {
    static constexpr int kLines = 8;
    int lineCount = 0;
    std::array<InputLine, kLines> lines{};
};

// The row of a BPALOR model number; a number without a row gives no lines (lineCount 0).
InputLineTable InputLineTableForModel(unsigned model);

// A line's raw code as a window shows it, by the line's kind and full scale: volts (" V", code x
// full scale / 65535), amperes (" A") or millivolts (" mV", both code x full scale / 32767), with one
// decimal; "0.0" without a unit for a line without kind. The quotient is taken in single precision
// first, then multiplied by the code.
QString LineReadingText(InputLineType type, unsigned fullScale, long raw);
