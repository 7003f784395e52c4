#pragma once
// The pieces that several automatic testers share: the supply-step loop, the power and CAN tests, and
// the fields of the unit parameter and values texts. Each tester configures them with a small table of
// its own (limits, field lists, translation context) instead of keeping a copy of the code.

#include "framework/autotester.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <variant>

namespace testpieces {

// ---- translation ----

// The user-visible texts of a shared piece are translated in the context of the tester class that
// uses it, so each tester's translation table stays complete on its own.
struct Texts {
    const char* context;
    QString operator()(const char* text) const;
};

// ---- supply steps ----

// One supply voltage of a test: steps 1 and 2 (46 V, 51 V) check the input voltage range, step 3
// (48 V) is the nominal supply and always runs.
struct SupplyStep {
    int number;
    int volts;
};

// The supply voltages of a unit type: the range steps 1 (min) and 2 (max) and the nominal step 3.
struct SupplyVoltages {
    int min = 46;
    int max = 51;
    int normal = 48;
};

struct SupplyLoop {
    // The option that adds the range steps; read at the start of each of them, so a technician's
    // choice is taken as it stands when the step comes.
    const GenericAutotester::GenericAutotestActivity* rangeOption = nullptr;
    // Look at the cancel request before touching the supply of a step (tests that may be cancelled
    // between steps); tests that must finish a started step leave it off.
    bool cancelBeforeStep = false;
    // The same look at the start of every step, also of a range step that does not run.
    bool cancelAtEveryStep = false;
    // After each step: progress within the activity = step number x 33.
    bool stepProgress = true;
    // Tests of two passes: with the range option the progress is halved, and the second pass adds
    // this offset.
    bool halveWithRange = false;
    uint passOffset = 0;
    // The supply of steps 1, 2 and 3, and how long it settles before the body runs.
    SupplyVoltages volts;
    uint settleMs = 500;
};

// For every step: supply set, the settle time, then the body. Like a wait, it says whether it ran to
// its end: false as soon as a settle wait is cut short by a cancel (the body does not run on a supply
// that never settled), a cancel is seen where the loop looks for it, or the body returns false, which
// a body does only when a cancel cut one of its own waits short; true when every step ran.
[[nodiscard]] bool ForEachSupplyStep(GenericAutotester* tester, const SupplyLoop& loop,
                       const std::function<bool(const SupplyStep&)>& body);

// The first cell of a step's row: "48 volt".
QString VoltsCell(const Texts& tr, int volts);

// ---- power and CAN tests ----

struct PowerLimits {
    double maxWatts;
    double maxMilliamps;
};

// The supply at which the power is measured and reported, unless a unit's row says otherwise.
constexpr int kPowerTestVolts = 51;

// Power and current at the row's supply against the unit's limits, as a table with the margin used;
// the result lines name the supply the unit was measured at. Sets the activity's status; returns true,
// or false with nothing reported when a cancel cut the settle wait short.
struct PowerTestRow;
bool RunPowerTest(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
                  const PowerTestRow& row, const Texts& tr);

// How a unit's CAN test runs: the settle time at each supply step and the supply of its three steps
// (the report names the nominal one).
struct CanTestRow {
    uint settleMs = 500;
    SupplyVoltages volts;
};

// The device name and firmware read over CAN at every supply step, against the unit type, judged as
// the run judges the name it read when connecting (JudgeAnnouncedName, which also puts the "B" of the
// families whose units name themselves by their catalogue code in front of the name). The test fails
// when at any step the unit names itself as another type, gives no name, or the "--" of a node that
// never answered, with the name read in its table; the family's name alone is shown as no match and
// passes. Sets the activity's status; returns true, or false with nothing reported when a cancel cut a
// settle wait short.
bool RunCanTest(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity,
                const GenericAutotester::GenericAutotestActivity* rangeOption, const Texts& tr,
                const CanTestRow& row = CanTestRow());

// ---- a CAN check that heard nothing ----

// What a CAN check asked of the unit and never heard an answer to: the one account every tester's CAN
// checks give of it (CanSilenceText).
struct CanSilence {
    // 1: the unit's main bus, which the stand's gateway speaks on; 2: its CAN2 line, through M1's CAN port.
    int channel = 1;
    // A read of an object of the unit's dictionary (objectIndex/objectSub) at node nodeId; or, when
    // objectIndex is 0, the messages of these identifiers, which the unit answers.
    quint16 objectIndex = 0;
    quint8 objectSub = 0;
    uint nodeId = 0;
    QList<quint16> messageIds;
    // Stand time from the check's first request to its verdict (every try and wait of the check).
    quint64 waitedMs = 0;
};

// "No answer on CAN2 to messages 0x1E5, 0x082 within 0.5 s.": which request, on which channel, how
// long the check waited.
QString CanSilenceText(const CanSilence& silence);
// The sentence after a failed CAN check's result, to the report and in red to the window; nothing
// once a stand module failed (the stand, not the unit, is then what the run says).
void ReportCanSilence(GenericAutotester* tester, const CanSilence& silence);
// The identifier of a CAN record as the stand's modules take one (bytes 1 and 2, high byte first).
quint16 CanRecordId(const uint8_t* record);

// ---- shared activities ----
// A tester lists these with a row of its own instead of declaring a class per test.

// The power test of a unit: its limits and how long the supply settles before the readings (a cancel
// during that wait ends the test without a verdict).
struct PowerTestRow {
    PowerLimits limits;
    uint settleMs = 500;
    // The supply the readings are taken at (the unit's maximum) and the report names; how the unit is
    // powered for them (default: the supply set to volts), and what follows the table (default:
    // nothing).
    int volts = kPowerTestVolts;
    std::function<void(GenericAutotester*)> powerUp = nullptr;
    std::function<void(GenericAutotester*)> afterTable = nullptr;
};

class PowerTestActivity : public GenericAutotester::GenericAutotestActivity
{
public:
    // name: the activity's name, translated in the tester's context.
    PowerTestActivity(GenericAutotester* tester, const Texts& texts, const char* name, const PowerTestRow& row);
    bool Run() override;

    PowerTestRow row;

private:
    Texts texts;
};

// The CAN identity test at every supply step; the range option adds the 46 V and 51 V steps.
class CanTestActivity : public GenericAutotester::GenericAutotestActivity
{
public:
    CanTestActivity(GenericAutotester* tester, const Texts& texts, const char* name,
                    const GenericAutotester::GenericAutotestActivity* rangeOption, const CanTestRow& row = CanTestRow());
    bool Run() override;

    CanTestRow row;

private:
    Texts texts;
    const GenericAutotester::GenericAutotestActivity* rangeOption;
};

// An option of the test list that other activities read (such as the input voltage range): it is
// listed and selected like a test but never runs.
class OptionActivity : public GenericAutotester::GenericAutotestActivity
{
public:
    OptionActivity(GenericAutotester* tester, const Texts& texts, const char* name);
    bool Run() override { return false; }
};

// A test of a tester's own, named from a row of its table.
struct ActivityEntry {
    GenericAutotester::GenericAutotestActivity* activity;
    // Translated in the tester's context; nullptr keeps the name the activity has.
    const char* title;
    // False: the unit has no such test; it stays out of the list and is not selected.
    bool listed = true;
    // True: an option of the list (an activity that is not one keeps what it is).
    bool option = false;
};

// Names the activities of the table, marks the options and makes the tester their owner (an
// unlisted one keeps no name).
void NameActivities(GenericAutotester* tester, const Texts& tr, std::initializer_list<ActivityEntry> entries);
// The same, and the listed ones go to the end of the tester's list in the table's order.
void ListActivities(GenericAutotester* tester, const Texts& tr, std::initializer_list<ActivityEntry> entries);

// The end of a test that gives one table: the activity's status, the result lines at the given supply
// (also as a status line) and the table, in that order; returns true. completed: false when the test's
// steps were cut short (cancelled); then nothing is reported and the result is false.
bool FinishWithTable(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity, bool completed,
                     bool passed, int volts, const ORVTable& table);

// A table of a test that gives several (a socket or a group of channels each), with the line that
// names it in front ("Testing socket X9"); no line where the title is empty.
struct TitledTable {
    QString title;
    ORVTable table;
};
// The same end for a test of several tables: status, result lines, then each table after its line.
bool FinishWithTables(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity, bool completed,
                      bool passed, int volts, const QList<TitledTable>& tables);

// "Test at supply voltage of 48 volt." to the window's status list (not the report).
void StepStatusLine(GenericAutotester* tester, const Texts& tr, int volts);
// The test's own summary, "Test result: test passed." (or failed), to the report and the status list
// (GenericAutotester::ReportTestSummary); the run's overall line is the run's.
void OverallResult(GenericAutotester* tester, const Texts& tr, bool passed);
// The end of a test that reports a table per step as it goes: the activity's status and the overall
// result line; returns true. completed: false when the steps were cut short (cancelled); then nothing
// is reported and the result is false.
bool FinishOverall(GenericAutotester* tester, GenericAutotester::GenericAutotestActivity* activity, const Texts& tr,
                   bool completed, bool passed);

// ---- judging ----

// Whole percent of a limit, halves away from zero.
long Percent(double value, double limit);
// |measured - fed| / |fed| > limit. The size of the fed value is the scale, so a step fed with a
// negative value is judged like its positive twin; a fed value of 0 is judged on the error alone.
bool RelativeErrorAbove(double measured, double fed, double limit);

// ---- parameter and values text fields ----

// A parameter field of a tester: written as a plain integer, or a floating-point number in the
// shortest form with six significant digits (20 gives 20, 0.5 gives 0.5).
using ParamField = std::variant<const uint32_t*, const int32_t*, const uint16_t*, const uint8_t*, const double*>;
QString FormatField(const ParamField& field);

// A value field of a tester, with how its text is read.
struct ValueField {
    enum class Kind {
        Real,          // double, 0 when not a number
        Int16,         // int16_t, decimal, 0 when not a number
        UInt32,        // uint32_t, decimal, 0 when not a number
        FlagNotFalse,  // bool: true for anything but "FALSE"
        FlagOk,        // bool: true only for "OK"
    };
    Kind kind;
    void* target;
};
void ReadField(const ValueField& field, const QString& text);
// Back to "nothing read": 0 or false.
void ClearField(const ValueField& field);

// The fields of a values text: only a field followed by a blank counts; the text after the last
// blank is not a field.
QStringList CompleteFields(const QString& text);

} // namespace testpieces
