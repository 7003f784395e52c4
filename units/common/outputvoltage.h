#pragma once
// The output voltage test of the supply-unit testers (BDREVK, BKORD): at the low and high input
// voltage (with the range option) and the normal one, the unit's output, rounded up to whole volts,
// must lie within its limits, without load or under load. OutputVoltageTester is the base of those
// testers: the two output tests, the range option and the "volts load " parameter text.

#include "framework/autotester.h"
#include "framework/testpieces.h"
#include "operations/operationorv.h"

#include <functional>
#include <optional>

namespace outputvoltage {

struct Row {
    // Input volts of steps 1 (low), 2 (high) and 3 (normal); 1 and 2 run only with the range option.
    int volts[3];
    int lower;
    int upper;
    // The supply voltage the result lines name.
    int reportVolts;
};

// The unit's output rounded up to whole volts; nothing for a reading that is no number.
std::optional<long> RoundedUp(const std::optional<double>& volts);

// apply(volts) applies the step's load and powers the unit at the step's input; read() gives the
// output after the settle time (nothing when the answer carries no number, which fails the step).
// Sets the activity's status, writes the result lines and the table; returns the verdict. A settle
// wait that a cancel cut short ends it at once with nothing reported (CutShort).
Verdict Run(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
         const GenericAutotester::GenericAutotestActivity* rangeOption, const testpieces::Texts& tr, const Row& row,
         const std::function<void(int volts)>& apply, const std::function<std::optional<double>()>& read);

} // namespace outputvoltage

class OutputVoltageTester : public GenericAutotester
{
    Q_OBJECT

public:
    // The names of the two output tests and of the range option, marked for translation in the
    // tester's own context.
    struct Names {
        const char* context;
        const char* noLoad;
        const char* underLoad;
        const char* range;
    };

    OutputVoltageTester(const QString& deviceName, const QString& serial, QObject* parent, const Names& names);
    ~OutputVoltageTester() override;

    // The parameter prefix, then "volts load " through the stand operations.
    void SetTestParameters();
    // The output voltage of the values text; nothing when it is no number.
    std::optional<double> ReadTestValues();
    // The parameters a run starts from: the normal input and the lightest load.
    void ResetTestParameters();

    // The input of the range steps and the normal one.
    int minVoltage = 35;
    int maxVoltage = 155;
    int normalVoltage = 48;
    int paramVoltage = 48;
    int paramLoad = OperationORV::kTurnOnLoad;
    double outputVoltage = 0.0;
    // The load code of the under-load test.
    int loadUnderLoad = 6;

    class TTestOutputVoltage : public GenericAutotestActivity
    {
    public:
        explicit TTestOutputVoltage(bool loaded)
            : underLoad(loaded)
        {
        }
        bool Run() override;
        const bool underLoad;
    };

    TTestOutputVoltage testOutputVoltageNoLoad{false};
    TTestOutputVoltage testOutputVoltageUnderLoad{true};
    testpieces::OptionActivity testInputVoltageRange;

protected:
    // The parameter prefix, then "volts load ".
    QString TestParameters() const;
    // The text of the output voltage in the stand's answer.
    virtual QString OutputVoltageText(const QString& answer) const = 0;
    // Applies the test's load (loadUnderLoad under load, 0 without), which is on M4 when the step
    // reads the output, then powers the unit at the step's input: one supply step.
    void ApplyOutputStep(int volts, bool underLoad);
    // What follows the table of an output test.
    virtual void AfterOutputTest() {}

    testpieces::Texts texts;
    // What goes in front of "volts load " (the group number of units that have groups).
    QString paramPrefix;
    // The highest output allowed without load (under load it is 51 V).
    int noLoadUpperVolts = 51;
};
