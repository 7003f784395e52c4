#pragma once
// The automatic tester of the BZEFT units: power, CAN identity, and the unit's three interfaces (the
// fuel sensor input, FENRIK and OLVANE) against what the stand feeds them; at the end the unit is put
// back into its fuel sensor mode before it is switched off.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class BZEFT_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BZEFT_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BZEFT_autotester() override;

    void PowerOff() override;

    // Applies BZEFT mode 0, 1 or 2; another group sends nothing.
    void SetTestParameters(uint group);
    void ReadTestValues();
    // Takes a values text apart into the fields of its mode.
    void ParseValues(const QString& text);
    void ResetTestValues();

    double voltage9V = 0.0;
    quint32 sdoLevel = 0;
    qint32 sdoDensity = 0;
    qint32 sdoTemp = 0;
    quint32 sdoFuel = 0;
    quint32 sdoRotary = 0;
    quint32 sdoPressure = 0;
    QString olvaneText;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    // One check of an interface at every supply step: apply the mode, read, judge a row.
    class TTestRONKU : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestFENRIK : public AutotestActivity
    {
    public:
        bool Run() override;
    };
    class TTestOLVANE : public AutotestActivity
    {
    public:
        bool Run() override;
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestRONKU testRonku;
    TTestFENRIK testFenrik;
    TTestOLVANE testOlvane;
    testpieces::OptionActivity testInputVoltageRange;

private:
    // The supply steps of a check: the mode applied after the supply settled, then the values read.
    // row(step volts cell) gives the rest of the row and whether it passed.
    bool RunCheck(AutotestActivity* activity, const ORVTableRow& header, uint group, uint32_t afterModeMs,
                  const std::function<bool(ORVTableRow&)>& judge);
};
