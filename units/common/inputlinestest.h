#pragma once
// The input lines test of the units whose voltage and shunt inputs read back the stimulus the stand
// applies (BLORT, BGLIMC): at every supply step, passes of one stimulus per kind of line, each line's
// reading judged against a share of its full scale. Each tester gives its passes, tolerances and
// formats in a row, and reaches its own fields through a small interface.

#include "framework/autotester.h"
#include "framework/testpieces.h"
#include "units/common/inputlines.h"

#include <QString>

#include <vector>

// What the test needs of a tester: its lines, their last readings, the stimulus and the read.
class InputLinesUnit
{
public:
    // From line 1 up to the first line without a kind.
    virtual int MeasuredLines() const = 0;
    virtual InputLineType LineKind(int line) const = 0;
    virtual unsigned LineFullScale(int line) const = 0;
    virtual double LineValue(int line) const = 0;
    // Sets the stimulus fields (voltage inputs in volts, the others in millivolts) and sends them.
    virtual void Stimulate(InputLineType kind, unsigned level) = 0;
    virtual void ReadTestValues() = 0;

protected:
    ~InputLinesUnit() = default;
};

// The raw codes of a values text scaled by each line's kind and full scale into values: voltage
// lines in volts (code x full scale / 65535), the others x full scale / 32767. A line the text does
// not reach (a failed read leaves no fields) reads 0, never the previous reading.
void ScaleLineReadings(const QString& valuesText, int lines, const int* kinds, const int* fullScales, double* values);

struct InputLinesTestRow {
    struct Pass {
        unsigned volts;
        unsigned millivolts;
    };
    std::vector<Pass> passes;
    // A reading fails when |reading - stimulus| / full scale is above these.
    double voltageTolerance;
    double shuntTolerance;
    // How a reading is written: QString::number format and precision.
    char format;
    int precision;
    // Header cells "U1", "U2", "I1"... by kind instead of the line numbers.
    bool letteredHeader;
};

class InputLinesTestActivity : public GenericAutotester::GenericAutotestActivity
{
public:
    InputLinesTestActivity(GenericAutotester* tester, InputLinesUnit* unit, const testpieces::Texts& texts,
                           const InputLinesTestRow& row, const GenericAutotester::GenericAutotestActivity* rangeOption);
    bool Run() override;
    // One pass: the expected and actual rows of the table and its verdict; CutShort when a cancel cut
    // a settle wait short (the lines not yet read are left as they were).
    Verdict MeasurePass(const InputLinesTestRow::Pass& pass, ORVTable& table, bool* lineOk);

private:
    InputLinesUnit* unit;
    testpieces::Texts texts;
    InputLinesTestRow row;
    const GenericAutotester::GenericAutotestActivity* rangeOption;
};
