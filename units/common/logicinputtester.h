#pragma once
// The base of the logic-input unit testers (BJURTEN, BJURT): power, CAN identity and the logic levels
// of every input line with their hysteresis at each supply step, with the options of the input
// voltage range and the short level set. A tester gives its names, power limits and level sets in a
// row, how its lines are switched and read, and the text of its switches.

#include "framework/autotester.h"
#include "framework/testpieces.h"
#include "units/common/logiclevels.h"

#include <vector>

class LogicInputTester : public GenericAutotester
{
    Q_OBJECT

public:
    // The names are marked for translation in the tester's own context.
    struct Row {
        const char* context;
        const char* powerName;
        const char* canName;
        const char* logicName;
        const char* rangeName;
        const char* simpleName;
        testpieces::PowerTestRow power;
        // The level sets of a full pass, in order, and the one of a simple pass.
        std::vector<logiclevels::LevelSet> fullSets;
        logiclevels::LevelSet simpleSet;
        // Progress after every set of a supply step (step number x 33, the earlier sets 11 apart)
        // instead of after each step.
        bool progressPerSet;
        // The load code while the levels are tested.
        int logicLoad;
    };

    LogicInputTester(const QString& deviceName, const QString& serial, QObject* parent, const Row& row);
    ~LogicInputTester() override;

    // Group 1 ("1 " and the switches) and then group 0 ("0 volts load upper lower").
    void SetTestParameters();
    // Reads the values text; false when it carries no readable logic word.
    bool ReadTestValues();
    // Takes a values text apart (the complete fields only); false without a readable logic word.
    virtual bool ParseValues(const QString& text) = 0;

    int testVoltage = 0;
    int loadCode = 26;
    int upperLevel = 25;
    int lowerLevel = 15;
    uint contactMask = 0;

    class TTestLogicLevels : public GenericAutotestActivity
    {
    public:
        bool Run() override;
    };

    testpieces::PowerTestActivity testPowerConsumption;
    testpieces::CanTestActivity testCan;
    TTestLogicLevels testLogicLevels;
    testpieces::OptionActivity testInputVoltageRange;
    testpieces::OptionActivity testSimpleLogicLevel;

protected:
    // Group 1 after its number.
    virtual QString ContactParams() const = 0;
    // The tester's columns, first line, and how a line is switched and read; the shared rig sets the
    // levels and applies the voltages.
    virtual void FillRig(logiclevels::Rig* rig) = 0;
    // Sets the parameters, then lets them settle; false when a cancel cut the wait short.
    [[nodiscard]] bool ApplyAndSettle();

    testpieces::Texts texts;

private:
    bool RunLogicLevels(GenericAutotestActivity* activity);

    Row row;
};
