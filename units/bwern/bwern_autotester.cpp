#include "units/bwern/bwern_autotester.h"

#include "framework/testpieces.h"
#include "operations/operationorv.h"
#include "units/common/splitfields.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

const testpieces::Texts Tr{"BWERN_autotester"};

// The units that feed the WEXEL themselves draw more.
const testpieces::PowerTestRow kPowerRow{{5.0, 98.0}};
constexpr testpieces::PowerLimits kSelfFeedingPowerLimits{10.0, 200.0};

constexpr double kWexelNominal = 9.0;
constexpr double kWexelLow = 8.0;
constexpr double kWexelHigh = 10.0;
constexpr uint32_t kClockWaitMs = 10000;
constexpr int kClockWaitSeconds = 10;
constexpr int kClockTolerance = 2;
constexpr int kSecondsPerDay = 86400;

QString G6(double value)
{
    return QString::number(value, 'g', 6);
}

ORVTableRow Header()
{
    return {Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Tolerance"), Tr("Deviation"),
            Tr("Result")};
}

// The whole stand seconds between the unit's two readings of its clock, at least and at most. The
// unit took each time somewhere inside the reads of its six registers, so the stand time between them
// runs at least from the end of the first read to the start of the second and at most from the start of
// the first to the end of the second; both come from the stand clock that the unit's clock runs on,
// so a thread that falls behind (a loaded machine, many stand seconds at a small time scale) widens
// them instead of moving the expected time away from the unit's. Cut to whole seconds downwards: on
// the bench both reads take milliseconds and the expected time stays the wait, and a clock running
// 30 % fast is not let off by the few milliseconds they add. Without the times of both reads, the wait.
struct Between {
    int shortest = kClockWaitSeconds;
    int longest = kClockWaitSeconds;
};

Between StandSecondsBetween(const BlockBWERN::ClockReadSpan& first, const BlockBWERN::ClockReadSpan& second)
{
    Between between;
    if (!first.whole || !second.whole || second.fromMs < first.toMs)
        return between;
    auto wholeSeconds = [](uint64_t ms) { return static_cast<int>(std::min<uint64_t>(ms / 1000, kSecondsPerDay)); };
    between.shortest = std::max(kClockWaitSeconds, wholeSeconds(second.fromMs - first.toMs));
    between.longest = std::max(between.shortest, wholeSeconds(second.toMs - first.fromMs));
    return between;
}

// A date of the unit's clock as its values text gives it ("1.1.25": day, month and the year's last
// two digits, no leading zeros).
QString ClockDateText(uint day, uint month, uint year)
{
    return QString::number(day) + QLatin1Char('.') + QString::number(month) + QLatin1Char('.') + QString::number(year);
}

// The moment of a clock reading; the clock keeps two digits of the year, of this century. Invalid
// when the numbers name no date or no time of day.
QDateTime ClockMoment(uint day, uint month, uint year, const QTime& time)
{
    if (day > 31 || month > 12 || year > 99 || !time.isValid())
        return QDateTime();
    return QDateTime(QDate(2000 + static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)), time, Qt::UTC);
}

} // namespace

int ClockDeviation(int fromSecondOfDay, int toSecondOfDay)
{
    int difference = (toSecondOfDay - fromSecondOfDay) % kSecondsPerDay;
    if (difference > kSecondsPerDay / 2)
        difference -= kSecondsPerDay;
    else if (difference <= -kSecondsPerDay / 2)
        difference += kSecondsPerDay;
    return difference;
}

bool BWERN_autotester::FeedsWexelItself(const QString& deviceName)
{
    return deviceName == QLatin1String("BWERN7M") || deviceName == QLatin1String("BWERN7");
}

BWERN_autotester::BWERN_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BWERN_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BWERN_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BWERN_autotester", "Input voltage range check."))
{
    // The power limits go by the unit's type name (the name up to its last "-"); how the unit is
    // connected and which tests are listed go by the whole device name.
    if (FeedsWexelItself(deviceType))
        testPowerConsumption.row.limits = kSelfFeedingPowerLimits;
    const bool selfFeeding = FeedsWexelItself(deviceName);
    if (selfFeeding) {
        highPower = true;
        readyDelayMs = 70000;
    }
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    testpieces::ListActivities(this, Tr, {
        {&testWexelSupply, QT_TRANSLATE_NOOP("BWERN_autotester", "WEXEL supply voltage check.")},
        {&testRtc, QT_TRANSLATE_NOOP("BWERN_autotester", "RTC operation check.")},
        {&testWexelExchange, QT_TRANSLATE_NOOP("BWERN_autotester", "WEXEL exchange test."), !selfFeeding},
    });
    activities << &testInputVoltageRange;
}

BWERN_autotester::~BWERN_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BWERN_autotester::ReadTestValues()
{
    operation->GetTestValues();
    const auto* unit = dynamic_cast<const BlockBWERN*>(operation->Unit());
    clockRead = unit != nullptr ? unit->lastClockRead : BlockBWERN::ClockReadSpan();
    ParseValues(operation->GetAnswerText());
}

void BWERN_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.size() > 0) {
        bool ok = false;
        const double volts = fields[0].toDouble(&ok);
        wexelVoltage = ok && std::isfinite(volts) ? std::round(volts) : 0.0;
    }
    if (fields.size() > 1)
        wexelOk = fields[1] == QLatin1String("OK");
    if (fields.size() > 2) {
        qDebug() << fields[2];
        SplitThree(fields[2], QLatin1Char(':'), &hours, &minutes, &seconds);
    }
    if (fields.size() > 3) {
        qDebug() << fields[3];
        SplitThree(fields[3], QLatin1Char('.'), &day, &month, &year);
        qDebug() << fields[3] << day << month << year;
    }
}

bool BWERN_autotester::TTestWEXELSupply::Run()
{
    auto* tester = static_cast<BWERN_autotester*>(owner);
    ORVTable table;
    table << Header();
    bool passed = true;
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        tester->ReadTestValues();
        const double volts = tester->wexelVoltage;
        const bool ok = volts >= kWexelLow && volts <= kWexelHigh;
        passed = passed && ok;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), QString::number(kWexelNominal) + Tr(" volt"),
                             G6(volts) + Tr(" volt"), QString::number(1) + Tr(" volt"),
                             G6(volts - kWexelNominal) + Tr(" volt"), ok ? Tr("Passed") : Tr("Failed")};
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, 48, table);
}

bool BWERN_autotester::TTestRTC::Run()
{
    auto* tester = static_cast<BWERN_autotester*>(owner);
    ORVTable table;
    table << Header();
    bool passed = true;
    auto dateText = [tester] { return ClockDateText(tester->day, tester->month, tester->year); };
    auto timeOfDay = [tester] {
        return QTime(static_cast<int>(tester->hours), static_cast<int>(tester->minutes), static_cast<int>(tester->seconds));
    };
    testpieces::SupplyLoop loop;
    loop.rangeOption = &tester->testInputVoltageRange;
    loop.cancelBeforeStep = true;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        if (tester->IsCancelled())
            return false;
        tester->ReadTestValues();
        const BlockBWERN::ClockReadSpan firstRead = tester->clockRead;
        const QTime first = timeOfDay();
        const QDateTime firstMoment = ClockMoment(tester->day, tester->month, tester->year, first);
        const QString firstDate = dateText();
        if (!tester->Sleep(kClockWaitMs))
            return false;
        tester->ReadTestValues();
        const BlockBWERN::ClockReadSpan secondRead = tester->clockRead;
        const QTime second = timeOfDay();
        const QString secondCell = second.isValid() ? second.toString(QStringLiteral("hh:mm:ss")) : QString();
        // A reading that is no time of day fails its row; the unit's clock moved the shorter way
        // round midnight.
        const bool readable = first.isValid() && second.isValid();
        const int moved = readable ? ClockDeviation(first.msecsSinceStartOfDay() / 1000,
                                                    second.msecsSinceStartOfDay() / 1000)
                                   : 0;
        // The stand seconds between the unit's two readings: as close to what its clock moved as they
        // can have been.
        const Between bounds = StandSecondsBetween(firstRead, secondRead);
        const int between = std::min(std::max(moved, bounds.shortest), bounds.longest);
        const QTime expected = first.isValid() ? first.addSecs(between) : QTime();
        const QString expectedCell = expected.isValid() ? expected.toString(QStringLiteral("hh:mm:ss")) : QString();
        // The expected date moves with the time: past midnight it is the next day's, month's or year's.
        // A first reading that is no date stays as it was read.
        QString expectedDate = firstDate;
        if (firstMoment.isValid()) {
            const QDate date = firstMoment.addSecs(between).date();
            expectedDate = ClockDateText(static_cast<uint>(date.day()), static_cast<uint>(date.month()),
                                         static_cast<uint>(date.year() % 100));
        }
        const int deviation = readable ? moved - between : 0;
        const bool ok = readable && std::abs(deviation) <= kClockTolerance;
        passed = passed && ok;
        table << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), expectedCell + QLatin1Char(' ') + expectedDate,
                             secondCell + QLatin1Char(' ') + dateText(), QString::number(kClockTolerance) + Tr(" sec."),
                             QString::number(deviation) + Tr(" sec."), ok ? Tr("Passed") : Tr("Failed")};
        return true;
    });
    return testpieces::FinishWithTable(tester, this, goOn, passed, 48, table);
}

bool BWERN_autotester::TTestWEXELExchange::Run()
{
    auto* tester = static_cast<BWERN_autotester*>(owner);
    tester->operation->SetVoltage(48);
    if (!tester->Sleep(500))
        return false;
    tester->ReadTestValues();
    status = tester->wexelOk ? 0 : 1;
    tester->ReportResult(tester->wexelOk, 48, true);
    return true;
}
