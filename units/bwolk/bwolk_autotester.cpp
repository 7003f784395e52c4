/*
 * Tests a BWOLK unit's GPS receiver and GPRS modem over the supply steps, next to the shared power
 * and CAN checks. Each of the two module checks waits for its module to start, then reads the
 * values text anew at every step. ParseValues spreads that text over the tester's members, and the
 * check judges those members and adds a table row. Both checks share the members, so each reads
 * before it judges.
 */
#include "units/bwolk/bwolk_autotester.h"

#include "framework/testpieces.h"
#include "operations/operationorv.h"
#include "units/common/splitfields.h"

#include <QCoreApplication>

namespace {

// The context has to match the first argument of the QT_TRANSLATE_NOOP marks below, or the marked
// texts are not found in the translations.
const testpieces::Texts Tr{"BWOLK_autotester"};

const testpieces::PowerTestRow kPowerRow{{1.0, 20.0}};

// The GPS receiver needs this long for a fix after power-on; the modem this long to log in.
constexpr uint32_t kGpsStartMs = 600000;
constexpr uint32_t kGprsStartMs = 60000;
// Between the supply step and the GPS read, so that the clock has moved on since the reference.
constexpr uint32_t kGpsStepMs = 2000;

} // namespace

// Members are built in the order the class declares them, so testInputVoltageRange does not exist
// yet when testCan is given its address. The address may be kept at that point, but the object
// must not be used through it.
BWOLK_autotester::BWOLK_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BWOLK_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BWOLK_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BWOLK_autotester", "Input voltage range check."))
{
    // The list is emptied first, so that its contents and order are settled here alone: power,
    // CAN, GPS, GPRS and the range option last.
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    testpieces::ListActivities(this, Tr, {
        {&testGps, QT_TRANSLATE_NOOP("BWOLK_autotester", "GPS module test.")},
        {&testGprs, QT_TRANSLATE_NOOP("BWOLK_autotester", "GPRS module test.")},
    });
    activities << &testInputVoltageRange;
}

BWOLK_autotester::~BWOLK_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BWOLK_autotester::ReadTestValues()
{
    // The request has to come first, since the text parsed next is the operation's answer to it.
    operation->GetTestValues();
    ParseValues(operation->GetAnswerText());
}

void BWOLK_autotester::ParseValues(const QString& text)
{
    // Fields are known by position alone: latitude, longitude, time, date, speed, modem status.
    // With "0", "37" and "10:20:30" as the first three, longitude becomes 37, gpsFix true and the
    // time 10, 20 and 30, while date, speed and modem status stay as they were.
    const QStringList fields = testpieces::CompleteFields(text);
    // Text that is not a plain whole number without a minus gives 0, so an unreadable longitude
    // counts as no fix and an unreadable modem status as offline.
    auto number = [&fields](int i) { return fields[i].toUInt(nullptr, 10); };
    if (fields.size() > 0)
        latitude = number(0);
    if (fields.size() > 1) {
        longitude = number(1);
        // The fix is derived from the longitude only; a latitude of 0 does not matter.
        gpsFix = longitude != 0;
    }
    if (fields.size() > 2)
        SplitThree(fields[2], QLatin1Char(':'), &hours, &minutes, &seconds);
    if (fields.size() > 3)
        SplitThree(fields[3], QLatin1Char('/'), &day, &month, &year);
    if (fields.size() > 4)
        speed = number(4);
    if (fields.size() > 5) {
        gprsStatus = number(5);
        gprsOnline = gprsStatus != 0;
    }
}

bool BWOLK_autotester::TTestGPS::Run()
{
    auto* tester = static_cast<BWOLK_autotester*>(owner);
    // This wait is ten minutes long. When it is broken off, the check ends before anything is read
    // or tabled.
    if (!tester->Sleep(kGpsStartMs))
        return false;

    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("Latitude"), Tr("Longitude"), Tr("Speed"), Tr("Date"), Tr("Time"),
                         Tr("GPS status")};
    // The reference is read once, ahead of the supply steps, and stays the same for all of them.
    // It is copied out because each later read overwrites the members.
    tester->ReadTestValues();
    const uint referenceMinutes = tester->minutes;
    const uint referenceSeconds = tester->seconds;
    bool passed = true;

    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        // The pause comes before the read, so even the first step is compared at least two seconds
        // after the reference: 10:20:30 as reference and 10:20:32 now counts as running.
        if (!tester->Sleep(kGpsStepMs))
            return false;
        tester->ReadTestValues();
        // The receiver works when it has a fix and its clock has moved on since the reference read.
        const bool online = tester->gpsFix
                         && (tester->minutes != referenceMinutes || tester->seconds != referenceSeconds);
        // One bad step fails the whole check, yet the later steps are still measured and get their
        // rows.
        passed = passed && online;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), QString::number(tester->latitude),
                             QString::number(tester->longitude), QString::number(tester->speed),
                             QString::number(tester->day) + QLatin1Char('-') + QString::number(tester->month)
                                 + QLatin1Char('-') + QString::number(tester->year),
                             QString::number(tester->hours) + QLatin1Char(':') + QString::number(tester->minutes)
                                 + QLatin1Char(':') + QString::number(tester->seconds),
                             online ? Tr("Online") : Tr("Error")};
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, 48, table);
}

bool BWOLK_autotester::TTestGPRS::Run()
{
    auto* tester = static_cast<BWOLK_autotester*>(owner);
    // The modem gets its own start time here, so this check does not rely on the long GPS wait
    // having come before it.
    if (!tester->Sleep(kGprsStartMs))
        return false;

    ORVTable table;
    table << ORVTableRow{Tr("Input voltage"), Tr("GPRS status")};
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        // There is no pause in this step that could report a cancel, so it is asked for directly
        // before the read.
        if (tester->IsCancelled())
            return false;
        tester->ReadTestValues();
        passed = passed && tester->gprsOnline;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts),
                             tester->gprsOnline
                                 ? Tr("Online")
                                 : Tr("Error") + QStringLiteral(" (") + QString::number(tester->gprsStatus)
                                       + QLatin1Char(')')};
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, 48, table);
}
