#pragma once
// The automatic tester of the BGLIMC units: power, CAN identity, and the unit's own readings of its
// two voltage inputs and three shunt inputs against the stimulus the stand applies.

#include "framework/autotester.h"
#include "framework/testpieces.h"
#include "units/common/inputlines.h"
#include "units/common/inputlinestest.h"

class BGLIMC_autotester : public GenericAutotester, private InputLinesUnit
{
    Q_OBJECT

public:
    BGLIMC_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BGLIMC_autotester() override;

    static constexpr int kLines = 5;

    void LoadInputLineTable();
    // The parameter text "group value" of the two fields below, applied to the stand.
    void SetTestParameters();
    void ReadTestValues() override;

    double inputValues[kLines] = {};
    unsigned int paramGroup = 0;
    unsigned int paramValue = 0;
    int lineKind[kLines] = {};
    int lineFullScale[kLines] = {};
    int lineCount = 0;

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    InputLinesTestActivity testInputLines;
    testpieces::OptionActivity testInputVoltageRange;

private:
    int MeasuredLines() const override;
    InputLineType LineKind(int line) const override { return InputLineType(lineKind[line]); }
    unsigned LineFullScale(int line) const override { return unsigned(lineFullScale[line]); }
    double LineValue(int line) const override { return inputValues[line]; }
    void Stimulate(InputLineType kind, unsigned level) override;
};
