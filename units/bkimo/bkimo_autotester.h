#pragma once
// The automatic tester of the BKIMO units: the power and CAN tests with the input voltage range
// option. No registry row creates it, so a BKIMO unit has no automatic test in the program; the
// keyboard, display and sound tests exist only as unlisted placeholders.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class BKIMO_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    BKIMO_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BKIMO_autotester() override;

    // Reads the unit's values text once into the members below.
    void ReadTestValues();
    // Takes a values text apart: a number, an "OK" flag, "h:m:s" and "d/m/y"; a field the text lacks
    // leaves its members as they were.
    void ParseValues(const QString& text);

    double measuredValue = 0.0;
    bool okFlag = false;
    uint slashNumbers[3] = {0, 0, 0};
    uint colonNumbers[3] = {0, 0, 0};

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    // The keyboard supply, keyboard interface, display and sound tests share this body, which ends a
    // run at once; none of them is listed.
    class TTestPlaceholder : public AutotestActivity
    {
    public:
        bool Run() override { return false; }
    };
    class TTestKBSupply : public TTestPlaceholder
    {
    };
    class TTestKBInterface : public TTestPlaceholder
    {
    };
    class TTestDisplay : public TTestPlaceholder
    {
    };
    class TTestSound : public TTestPlaceholder
    {
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestKBSupply testKbSupply;
    TTestKBInterface testKbInterface;
    TTestDisplay testDisplay;
    TTestSound testSound;
    testpieces::OptionActivity testInputVoltageRange;
};
