#pragma once
// The automatic tester of the BLORT units: power, CAN identity, and the unit's own readings of its two
// voltage and three shunt inputs against the stimulus the stand applies (BLORT1 and BLORT2 only).

#include "framework/autotester.h"
#include "framework/testpieces.h"
#include "units/common/inputlines.h"
#include "units/common/inputlinestest.h"

class BLORT_autotester : public GenericAutotester, private InputLinesUnit
{
    Q_OBJECT

public:
    BLORT_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BLORT_autotester() override;

    static constexpr int kLines = 5;

    // The lines of the two modifications (by the whole device type); none for any other.
    void LoadInputLineTable();
    void ReadTestValues() override;
    // The parameter text "group level" of the two fields below, applied to the stand.
    void SetTestParameters();
    void ClearTestParameters();
    // From line 1 up to the first line without a kind.
    int MeasuredLines() const override;

    double values[kLines] = {};
    unsigned stimulusType = 0;
    unsigned stimulusLevel = 0;
    int type[kLines] = {};
    int nominal[kLines] = {};
    int lineCount = 0;

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    InputLinesTestActivity testInputLines;
    testpieces::OptionActivity testInputVoltageRange;

private:
    InputLineType LineKind(int line) const override { return InputLineType(type[line]); }
    unsigned LineFullScale(int line) const override { return unsigned(nominal[line]); }
    double LineValue(int line) const override { return values[line]; }
    void Stimulate(InputLineType kind, unsigned level) override;
};
