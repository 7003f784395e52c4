#pragma once
// The automatic tester of the BPALOR units: power, CAN identity, and the unit's own readings of its
// input lines against the input and shunt voltages the stand applies, by the modification's lines.

#include "framework/autotester.h"
#include "framework/testpieces.h"
#include "units/common/inputlines.h"

class BPALOR_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BPALOR_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BPALOR_autotester() override;

    static constexpr int kLines = InputLineTable::kLines;

    // The modification's lines, by the first number in the device type (none without a row).
    void LoadInputLineTable();
    // Reads the unit's raw codes and converts lines 1 to lineCount into values.
    void ReadTestValues();
    // The stimulus text "input shunt" of the two fields below, applied to the stand.
    void SetTestParameters();
    void ClearTestParameters();
    // The lines the input-lines test checks: from line 1 up to lineCount, until the first without a kind.
    int MeasuredLines() const;

    double values[kLines] = {};
    unsigned inputVoltage = 0;
    int shuntVoltage = 0;
    InputLineTable lineTable;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestInputLines : public AutotestActivity
    {
    public:
        bool Run() override;
        // One stimulus, measured against the readings at "0 0"; clears the pass flag of a line that
        // fails. CutShort when a cancel cut a settle wait short.
        Verdict MeasureStep(int shuntMillivolts, unsigned inputVolts, ORVTable& table, bool passed[kLines]);
    };
    class TTestInputVoltageRange : public AutotestActivity
    {
    public:
        bool Run() override { return false; }
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestInputLines testInputLines;
    testpieces::OptionActivity testInputVoltageRange;
};
