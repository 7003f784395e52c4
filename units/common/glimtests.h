#pragma once
// What the BGLIMB and BGLIMD testers share: the stored values and stand parameters of the twins'
// texts with the two operations that exchange them (laid out by each family's table of test
// groups), the supply steps of their input tests, and those tests as activities configured by a row
// per tester (counts, load codes, waits), the way the shared power and CAN tests are.

#include "framework/autotester.h"
#include "framework/testpieces.h"

#include <functional>
#include <initializer_list>

namespace glimtests {

// One test group of a family: what its texts carry.
struct GroupRow {
    enum Kind { Wire, Inputs, As, Keys };
    Kind kind;
    // 1-Wire lines, or the input bits of the states field.
    int count;
};

struct Layout {
    const GroupRow* groups;
    int groupCount;
};

// The supply steps of an input test: settle time after the supply change, and whether the first
// performed step reads the unit's CAN identity before its status line (its answer is not used).
struct StepLoop {
    uint settleMs;
    bool identityAtFirstStep;
};

} // namespace glimtests

class GlimTwinTester : public GenericAutotester
{
public:
    GlimTwinTester(const QString& deviceName, const QString& serial, QObject* parent, const glimtests::Layout& layout,
                   const char* context);

    static constexpr int kMaxWireLines = 8;
    static constexpr int kMaxInputs = 16;

    // Asks the stand for the values of the group the unit is in and keeps them (fields that the
    // text does not carry keep their values).
    void ReadTestValues();
    // Sends a supply set (setNumber 0) or a contact set of a test group from the fields below; a
    // group the family lacks sends nothing.
    void SetTestParameters(uint setNumber, uint group);

    // The supply steps of an input test; the body runs after the status line of each step and
    // returns false to end the test.
    bool ForEachStep(const glimtests::StepLoop& loop,
                     const std::function<bool(const testpieces::SupplyStep&)>& body);
    // An input test's supply steps: measure fills a step's table and gives its verdict (CutShort when
    // a cancel cut one of its waits short: the step is dropped and the test ends unjudged). Each
    // step's verdict, table and progress (33 per step) are reported, then the test's status and
    // overall line. False when the test was cut short.
    bool RunSteps(GenericAutotestActivity* activity, const glimtests::StepLoop& loop,
                  const std::function<Verdict(const testpieces::SupplyStep&, ORVTable&)>& measure);
    // The test's status and its overall line; true (the run goes on).
    bool Finish(GenericAutotestActivity* activity, bool passed);

    // The activity list: the power and CAN tests, the input tests with their titles (translated in the
    // family's context), then the two options.
    struct Listed {
        GenericAutotestActivity* activity;
        const char* title;
    };
    void ListActivities(GenericAutotestActivity* power, GenericAutotestActivity* can,
                        std::initializer_list<Listed> tests, GenericAutotestActivity* range,
                        GenericAutotestActivity* simple);

    double sourceCurrent = 0.0;
    double keyVoltage = 0.0;
    bool wireOnline[kMaxWireLines] = {};
    double wireVoltage[kMaxWireLines] = {};
    bool inputState[kMaxInputs] = {};
    bool keyClosed = false;
    uint shortCircuitFlags = 0;
    double asCurrent[2] = {};

    int loadCode = 26;
    int sourceLevel = 0;
    int logicHighLevel = 0;
    int logicLowLevel = 0;
    uint inputMask = 0;
    uint keyMask = 0;

    const glimtests::Layout& layout;
    const testpieces::Texts tr;
    // The two options the tests read, set by the family's constructor.
    const GenericAutotestActivity* rangeOption = nullptr;
    const GenericAutotestActivity* simpleOption = nullptr;
};

namespace glimtests {

class Activity : public GenericAutotester::GenericAutotestActivity
{
protected:
    explicit Activity(GlimTwinTester* tester);
    GlimTwinTester* Tester() const { return static_cast<GlimTwinTester*>(owner); }
};

// The 1-Wire lines' voltages and sensors.
class WireCheck : public Activity
{
public:
    struct Row {
        int lines;
        StepLoop loop;
        // Puts the unit into the 1-Wire group itself before each reading.
        bool selectGroup;
    };
    WireCheck(GlimTwinTester* tester, const Row& row);
    bool Run() override;

private:
    Row row;
};

// The AS current inputs fed from the stand's source through a load.
class AsCheck : public Activity
{
public:
    struct Row {
        int group;
        int loadCode;
        StepLoop loop;
    };
    AsCheck(GlimTwinTester* tester, const Row& row);
    bool Run() override;

private:
    Row row;
};

// The potential inputs of a group, each driven alone through four levels around its thresholds.
class LogicLevels : public Activity
{
public:
    struct Row {
        int paramGroup;
        int inputs;
        int lowLevel;
        int highLevel;
        int levels[4];
        // Sub-progress after step i: progressPerStep x i + progressOffset.
        int progressPerStep;
        int progressOffset;
        StepLoop loop;
    };
    LogicLevels(GlimTwinTester* tester, const Row& row);
    bool Run() override;
    // The level check of every input at one supply step, with its report; CutShort, with no table,
    // when a cancel cut a wait short.
    Verdict DetectLevels(const int levels[4], int volts);
    Verdict DetectLevelsSimple(const int levels[4], int volts);

private:
    Verdict Detect(const int levels[4], int volts, bool simple);
    Row row;
};

// The DU1 keys, each read commanded off and commanded on.
class KeyCheck : public Activity
{
public:
    struct Row {
        int group;
        int keys;
        int loadCode;
        StepLoop loop;
    };
    KeyCheck(GlimTwinTester* tester, const Row& row);
    bool Run() override;

private:
    Row row;
};

// Chosen keys switched a chosen number of times (the technician's dialog).
class IsolatedKeyCheck : public Activity
{
public:
    struct Row {
        int group;
        int keys;
        StepLoop loop;
    };
    IsolatedKeyCheck(GlimTwinTester* tester, const Row& row);
    bool Run() override;

private:
    Row row;
};

} // namespace glimtests
