#include "units/bglimb/bglimb_autotester.h"

namespace {

using glimtests::GroupRow;

const char kContext[] = "BGLIMB_autotester";
const testpieces::Texts Tr{kContext};

const GroupRow kGroups[] = {
    {GroupRow::Wire, 8}, {GroupRow::Inputs, 8}, {GroupRow::As, 2}, {GroupRow::Inputs, 16}, {GroupRow::Keys, 12},
};
const glimtests::Layout kLayout{kGroups, 5};

const testpieces::PowerTestRow kPowerRow{{10.0, 196.0}};
// The unit names itself by its catalogue code; the "B" of the stand's name goes in front of it
// with its family (the tester row that puts a "B" in front of the unit name).
const testpieces::CanTestRow kCanRow{5000, {}};

// Waits after the supply change: the unit's inputs settle slowly.
constexpr uint kWireSettleMs = 4 * 5000;
constexpr uint kAsSettleMs = 2 * 5000;
constexpr uint kInputsSettleMs = 3 * 5000;

} // namespace

BGLIMB_autotester::BGLIMB_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GlimTwinTester(deviceName, serial, parent, kLayout, kContext)
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BGLIMB_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BGLIMB_autotester", "CAN bus exchange test."), &testInputVoltageRange,
              kCanRow)
    , test1W(this, {8, {kWireSettleMs, false}, false})
    , testLogicLevelsPS0(this, {Ps0, 8, 2, 5, {3, 10, 3, 1}, 100, 0, {kInputsSettleMs, false}})
    , testAS(this, {As, 24, {kAsSettleMs, false}})
    , testLogicLevelsPS1(this, {Ps1, 16, 25, 45, {40, 50, 30, 20}, 33, 167, {kInputsSettleMs, false}})
    , testDU1(this, {Keys, 12, 13, {kInputsSettleMs, false}})
    , testDU1_Isol(this, {Keys, 12, {kInputsSettleMs, false}})
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BGLIMB_autotester", "Input voltage range check."))
    , testLogicLevelsSimple(this, Tr, QT_TRANSLATE_NOOP("BGLIMB_autotester", "Simple logic level test."))
{
    ListActivities(&testPowerConsumption, &testCan,
                   {
                       {&test1W, QT_TRANSLATE_NOOP("BGLIMB_autotester", "1wire interface input check")},
                       {&testLogicLevelsPS0, QT_TRANSLATE_NOOP("BGLIMB_autotester", "PS0 logic levels detection check")},
                       {&testAS, QT_TRANSLATE_NOOP("BGLIMB_autotester", "AS current input check")},
                       {&testLogicLevelsPS1, QT_TRANSLATE_NOOP("BGLIMB_autotester", "PS1 logic levels detection check")},
                       {&testDU1, QT_TRANSLATE_NOOP("BGLIMB_autotester", "DU1 key check")},
                       {&testDU1_Isol, QT_TRANSLATE_NOOP("BGLIMB_autotester", "DU1 isolated keys check")},
                   },
                   &testInputVoltageRange, &testLogicLevelsSimple);
}

BGLIMB_autotester::~BGLIMB_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}
