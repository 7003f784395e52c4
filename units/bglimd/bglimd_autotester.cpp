#include "units/bglimd/bglimd_autotester.h"

namespace {

using glimtests::GroupRow;

const char kContext[] = "BGLIMD_autotester";
const testpieces::Texts Tr{kContext};

const GroupRow kGroups[] = {
    {GroupRow::Wire, 4}, {GroupRow::Inputs, 12}, {GroupRow::As, 2}, {GroupRow::Keys, 4},
};
const glimtests::Layout kLayout{kGroups, 4};

const testpieces::PowerTestRow kPowerRow{{10.0, 196.0}};
// The unit names itself by its catalogue code; the "B" of the stand's name goes in front of it
// with its family (the tester row that puts a "B" in front of the unit name).
const testpieces::CanTestRow kCanRow{2 * 5000, {}};

// One wait after the supply change, and the unit's identity read at the first step of each input test.
constexpr glimtests::StepLoop kLoop{5000, true};

} // namespace

BGLIMD_autotester::BGLIMD_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GlimTwinTester(deviceName, serial, parent, kLayout, kContext)
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BGLIMD_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BGLIMD_autotester", "CAN bus exchange test."), &testInputVoltageRange,
              kCanRow)
    , test1W(this, {4, kLoop, true})
    , testLogicLevelsPS0(this, {Ps0, 12, 2, 5, {3, 10, 3, 1}, 100, 0, kLoop})
    , testAS(this, {As, 22, kLoop})
    , testDU1(this, {Keys, 4, 13, kLoop})
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BGLIMD_autotester", "Input voltage range check."))
    , testLogicLevelsSimple(this, Tr, QT_TRANSLATE_NOOP("BGLIMD_autotester", "Simple logic level test."))
{
    ListActivities(&testPowerConsumption, &testCan,
                   {
                       {&test1W, QT_TRANSLATE_NOOP("BGLIMD_autotester", "1wire interface input check")},
                       {&testLogicLevelsPS0, QT_TRANSLATE_NOOP("BGLIMD_autotester", "PS0 logic levels detection check")},
                       {&testAS, QT_TRANSLATE_NOOP("BGLIMD_autotester", "AS current input check")},
                       {&testDU1, QT_TRANSLATE_NOOP("BGLIMD_autotester", "DU1 key check")},
                   },
                   &testInputVoltageRange, &testLogicLevelsSimple);
}

BGLIMD_autotester::~BGLIMD_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}
