/*
 * Checks the three interfaces of a BZEFT unit by comparing what it reports with the fixed values
 * expected from the stand. The three checks differ only in mode, waiting time and judgement, and
 * share RunCheck: at each supply step it selects the mode, waits, reads the values and lets the
 * check judge them. ParseValues stores a text in the members belonging to the mode the text names,
 * and the judgements read them there. PowerOff returns the unit to mode 0 before the common
 * switch-off.
 */
#include "units/bzeft/bzeft_autotester.h"

#include "operations/operationorv.h"
#include "stand/orv_exception.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

const testpieces::Texts Tr{"BZEFT_autotester"};

const testpieces::SupplyVoltages kVolts{46, 51, 48};

// The values the stand's emulated fuel sensor carries, as the unit reports them.
constexpr quint32 kSensorLevel = 32775;
constexpr qint32 kSensorDensity = 846;
constexpr qint32 kSensorTemp = 24;
// What the FENRIK system sends the unit.
constexpr quint32 kFenrikFuel = 11;
constexpr quint32 kFenrikRotary = 306;
constexpr quint32 kFenrikPressure = 97;

// This one time serves as the supply settling time of RunCheck, the wait after the mode in the
// fuel sensor check and the wait in PowerOff; a change affects all three.
constexpr uint32_t kModeSettleMs = 6000;

testpieces::PowerTestRow PowerRow()
{
    testpieces::PowerTestRow row{{10.0, 196.0}};
    row.volts = kVolts.max;
    return row;
}

testpieces::CanTestRow CanRow()
{
    testpieces::CanTestRow row;
    row.volts = kVolts;
    // The unit needs ten seconds on a new supply before it answers reliably.
    row.settleMs = 10000;
    return row;
}

// Gives six significant digits without trailing zeros, which hides rounding noise in differences:
// 9.2 - 9.0 is shown as 0.2, and 9.0 as 9.
QString G6(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

BZEFT_autotester::BZEFT_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BZEFT_autotester", "Power consumption test."), PowerRow())
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BZEFT_autotester", "CAN bus exchange test."), &testInputVoltageRange, CanRow())
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BZEFT_autotester", "Input voltage range check."))
{
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    testpieces::ListActivities(this, Tr, {
        {&testRonku, QT_TRANSLATE_NOOP("BZEFT_autotester", "Fuel sensor inputs check.")},
        {&testFenrik, QT_TRANSLATE_NOOP("BZEFT_autotester", "FENRIK interface check.")},
        {&testOlvane, QT_TRANSLATE_NOOP("BZEFT_autotester", "OLVANE interface check.")},
    });
    activities << &testInputVoltageRange;
    ResetTestValues();
}

BZEFT_autotester::~BZEFT_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BZEFT_autotester::ResetTestValues()
{
    voltage9V = 0.0;
    sdoLevel = 0;
    sdoDensity = 0;
    sdoTemp = 0;
    sdoFuel = 0;
    sdoRotary = 0;
    sdoPressure = 0;
    olvaneText.clear();
}

void BZEFT_autotester::SetTestParameters(uint group)
{
    qDebug() << "Param group selected" << group;
    if (group <= 2)
        operation->SetParameters(QString::number(group) + QStringLiteral("  "));
}

void BZEFT_autotester::ReadTestValues()
{
    operation->GetTestValues();
    const QString text = operation->GetAnswerText();
    qDebug() << "values" << text;
    ParseValues(text);
}

void BZEFT_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    // Field 1 names the mode and decides what the fields from 3 on mean, so a text without it
    // changes nothing.
    if (fields.size() < 2)
        return;
    const uint mode = fields[1].toUInt(nullptr, 10);
    auto number = [&fields](int i) { return i < fields.size() ? fields[i].toUInt(nullptr, 10) : 0u; };
    // Density and temperature are read as signed numbers: "-5" stays -5, where the unsigned
    // reading would give 0.
    auto signedNumber = [&fields](int i) { return i < fields.size() ? fields[i].toInt(nullptr, 10) : 0; };
    switch (mode) {
    case 0:
        if (fields.size() > 3)
            voltage9V = fields[3].toDouble();
        // The helper gives 0 for a missing field, so it is this size check, and those like it
        // below, that lets a member keep its value when the text is short.
        if (fields.size() > 4)
            sdoLevel = number(4);
        if (fields.size() > 5)
            sdoDensity = signedNumber(5);
        if (fields.size() > 6)
            sdoTemp = signedNumber(6);
        break;
    case 1:
        if (fields.size() > 4)
            sdoFuel = number(4);
        if (fields.size() > 5)
            sdoRotary = number(5);
        if (fields.size() > 6)
            sdoPressure = number(6);
        break;
    case 2:
        if (fields.size() > 3) {
            // Field 3 and the rest of the text, blanks and line ends included.
            int start = 0;
            // Each pass moves start behind the next blank: in "7 2 123 127 127 " it goes to 2, 4
            // and then 8, where field 3 begins. The loop relies on the size check above, because a
            // blank not found would give -1 + 1 and put start back at 0.
            for (int i = 0; i < 3; ++i)
                start = text.indexOf(QLatin1Char(' '), start) + 1;
            olvaneText = text.mid(start);
        }
        break;
    default:
        break;
    }
}

void BZEFT_autotester::PowerOff()
{
    // The unit's own put-back failing (a silent gateway) keeps nothing else of the switch-off from
    // being tried.
    FirstStandError first;
    // Without an operation there is nothing to send the mode through, and only the common
    // switch-off remains.
    if (operation != nullptr) {
        first.Try([this] {
            // The unit goes back to its fuel sensor interface; the values request makes the stand
            // switch its interface type back when a serial check left it switched.
            SetTestParameters(0);
            // Part of the switch-off, which judges nothing and goes on after a cancel as well.
            (void)Sleep(kModeSettleMs);
            ReadTestValues();
        });
    }
    first.Try([this] { GenericAutotester::PowerOff(); });
    // The kept error is raised only after both parts have been tried, so the caller still learns
    // of it.
    first.Rethrow();
}

// The judge receives a row that already holds the voltage cell and must add the remaining cells in
// the order of the header.
bool BZEFT_autotester::RunCheck(AutotestActivity* activity, const ORVTableRow& header, uint group,
                                uint32_t afterModeMs, const std::function<bool(ORVTableRow&)>& judge)
{
    ORVTable table;
    table << header;
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &testInputVoltageRange;
    loop.volts = kVolts;
    loop.settleMs = kModeSettleMs;
    loop.halveWithRange = true;
    const bool goOn = testpieces::ForEachSupplyStep(this, loop, [&](const testpieces::SupplyStep& step) {
        // The mode is sent anew at each step, so no step depends on an earlier one having set it.
        SetTestParameters(group);
        if (!Sleep(afterModeMs))
            return false;
        ReadTestValues();
        ORVTableRow row{testpieces::VoltsCell(Tr, step.volts)};
        // The judge stands left of && so that it runs at every step. The other way round, a first
        // failure would skip it from then on and leave the later rows with nothing but their
        // voltage cell.
        passed = judge(row) && passed;
        table << row;
        return true;
    });
    // A run that was broken off leaves the status alone and reports no result or table. A unit
    // that fails is different: the check still returns true, with status 1 and its table.
    if (!goOn)
        return false;
    activity->status = passed ? 0 : 1;
    ReportResult(passed, kVolts.normal, true);
    AddTable(table);
    return true;
}

bool BZEFT_autotester::TTestRONKU::Run()
{
    auto* tester = static_cast<BZEFT_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Error"),
                             Tr("Connection status"), Tr("Result")};
    return tester->RunCheck(this, header, 0, kModeSettleMs, [tester](ORVTableRow& row) {
        const double volts = tester->voltage9V;
        // The level is compared as the raw word. 32775 is 0x8007, which is bit 15 plus 7 in the
        // low bits; the manual window shows the same word as 0.70.
        const bool online = tester->sdoLevel == kSensorLevel && tester->sdoDensity == kSensorDensity
                         && tester->sdoTemp == kSensorTemp;
        // Both limits belong to the range, so 8.0 and 13.0 pass. The voltage counts only towards
        // the result: with the right sensor values and 13.5 volts the row shows an error of 4.5,
        // Online and Failed.
        const bool passed = online && volts >= 8.0 && volts <= 13.0;
        row << QStringLiteral("9 (8..13)") + Tr(" volt") << G6(volts) + Tr(" volt") << G6(volts - 9.0) + Tr(" volt")
            << (online ? Tr("Online") : Tr("Offline")) << (passed ? Tr("Passed") : Tr("Failed"));
        return passed;
    });
}

bool BZEFT_autotester::TTestFENRIK::Run()
{
    auto* tester = static_cast<BZEFT_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("FENRIK status"), Tr("Result")};
    return tester->RunCheck(this, header, 1, 2000, [tester](ORVTableRow& row) {
        // The numbers must match exactly, and one that differs is enough for Offline: a rotary
        // value of 305 fails even with the right fuel and pressure.
        const bool online = tester->sdoFuel == kFenrikFuel && tester->sdoRotary == kFenrikRotary
                         && tester->sdoPressure == kFenrikPressure;
        row << (online ? Tr("Online") : Tr("Offline")) << (online ? Tr("Passed") : Tr("Failed"));
        return online;
    });
}

bool BZEFT_autotester::TTestOLVANE::Run()
{
    auto* tester = static_cast<BZEFT_autotester*>(owner);
    const ORVTableRow header{Tr("Input voltage"), Tr("OLVANE status"), Tr("Result")};
    return tester->RunCheck(this, header, 2, 2000, [tester](ORVTableRow& row) {
        // The four numbers may stand anywhere in the text but must be separated by single blanks.
        // That works because ParseValues copies the rest of the text unchanged instead of joining
        // split fields.
        const bool online = tester->olvaneText.contains(QLatin1String("127 127 127 127"));
        row << (online ? Tr("Online") : Tr("Offline")) << (online ? Tr("Passed") : Tr("Failed"));
        return online;
    });
}
