#pragma once
// The automatic tester of the BJURTEN units: power, CAN identity and the logic levels of the 16
// inputs with their hysteresis, at every supply step of the run.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <optional>

class BJURTEN_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    static constexpr int kInputs = 16;

    BJURTEN_autotester(const QString& deviceName, const QString& serial, QObject* parent = nullptr);
    ~BJURTEN_autotester() override;

    // Group 1 ("1 mask common-minus") and then group 0 ("0 volts load level1 level0").
    void SetTestParameters();
    // Reads the values text; false when it carries no readable logic word (the states stay unknown).
    bool ReadTestValues();
    // Takes a values text apart (the complete fields only); false without a readable logic word.
    bool ParseValues(const QString& text);
    void ResetTestParameters();
    // Closes the "+" (plus) or "-" switch of input (0-based).
    void SetContact(uint input, bool plus);

    double testCurrent = 0.0;
    double measuredVoltage = 0.0;
    bool inputLogic[kInputs] = {};
    double inputVoltage[kInputs] = {};
    // Whether the last reading carried a logic word.
    bool logicRead = false;

    int paramTestVoltage = 0;
    int paramLoad = 26;
    int paramLevel1 = 25;
    int paramLevel0 = 15;
    uint paramContactMask = 0;
    int paramCommonMinus = 0;

    class AutotestActivity : public GenericAutotestActivity
    {
    };
    class TTestLogicLevels : public AutotestActivity
    {
    public:
        bool Run() override;
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestLogicLevels testLogicLevels;
    testpieces::OptionActivity testInputVoltageRange;
    testpieces::OptionActivity testSimpleLogicLevel;
};
