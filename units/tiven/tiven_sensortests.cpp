// The TIVEN tests of the sensor and signal inputs: current sensors, fuel sensors, DPS pulses, the
// sine frequency, the inductive sensor and the analog control channels.
#include "units/tiven/tiven_autotester.h"

#include "framework/reportsaver.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "units/tiven/tiven_pieces.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace tiven;

namespace {

// The loop currents fed, in mA; 20 mA is also the full scale of the error limit.
constexpr double kLoopCurrents[5] = {4, 8, 12, 16, 20};
constexpr double kLoopFullScale = 20.0;
// A fraction of full scale, not of the current fed: 0.01 of 20 mA allows 0.2 mA at 4 mA just as at
// 20 mA.
constexpr double kLoopErrorLimit = 0.01;

// The fuel sensor's supply: 9 V, good from 8 to 13 V.
constexpr double kFuelVolts = 9.0;
constexpr double kFuelMin = 8.0;
constexpr double kFuelMax = 13.0;

// The sign goes out to the stand and into the pulse request, while the measured frequencies are
// judged by magnitude alone.
constexpr int kDpsFrequencies[6] = {10, 700, 1500, -10, -700, -1500};
constexpr uint kDpsPulses = 100;
// With 100 pulses requested, counts from 98 to 102 are accepted.
constexpr uint kDpsPulseTolerance = 2;

// Each amplitude is combined with each frequency below, which makes nine points per supply step.
constexpr int kSineAmplitudes[3] = {2, 5, 10};
constexpr int kSineFrequencies[3] = {20, 30, 50};

// Each voltage is fed at each frequency. The largest voltage must stay last, because the error
// allowance is derived from volts[2].
struct LdatSet {
    int frequencies[3];
    double volts[3];
};
constexpr LdatSet kLdatLow{{5, 10, 20}, {0.1, 0.2, 0.4}};
constexpr LdatSet kLdatHigh{{50, 100, 150}, {1.0, 10.0, 17.0}};

// Entry k of both channels is fed at the same time, so the two arrays must stay equally long. The
// last entry must be the largest, as it serves as full scale for the allowance.
constexpr double kAnalog1[6] = {1, 5, 10, 20, 35, 45};
constexpr double kAnalog2[6] = {1, 5, 10, 15, 20, 25};

// The cells that hold a reading per group go on in a new line for each group.
const QString& kBreak = kReportLineBreak;

// The step's progress of the tests that measure two groups or sensors: with the range steps each
// group takes half of the activity.
void TwoPartProgress(TIVEN_autotester* tester, int step, int part)
{
    // With the range steps, step 1 of part 0 gives 33 / 2 = 16 in whole numbers, and step 3 of
    // part 1 gives 49 + 50 = 99. Without them part is ignored and step 1 gives 33.
    tester->subProgress = static_cast<uint>(tester->testInputVoltageRange.selected ? step * 33 / 2 + 50 * part : step * 33);
    tester->RefreshProgress();
}

// The frame of the four table checks: header, prompt, a row per supply step with the check's cells,
// then status, result lines and the table. False only when the check was cancelled.
struct TableCheck {
    // Its columns must match a finished row: the voltage cell, which the frame adds, followed by
    // the cells that measure appends.
    ORVTableRow header;
    const char* socket;
    uint settleMs;
    bool cancelBeforeStep;
    // Appends the step's cells after the voltage cell and gives the step's verdict (CutShort when a
    // cancel cut a wait short).
    std::function<Verdict(ORVTableRow* row)> measure;
    // An untranslated text, put through Tr when the table is titled; null leaves the title empty.
    const char* afterResult = nullptr;
};

// Holds what the table checks have in common, so that a check supplies only its texts, its timing
// and measure. It calls measure once per supply step and does not keep it, so the callback may
// refer to locals of the caller.
bool RunTableCheck(TIVEN_autotester::AutotestActivity* activity, const TableCheck& check)
{
    TIVEN_autotester* tester = activity->Tester();
    ORVTable table;
    table << check.header;
    tester->PromptSocket(check.socket);
    bool passed = true;
    testpieces::SupplyLoop loop = Loop(tester, check.settleMs);
    loop.cancelBeforeStep = check.cancelBeforeStep;
    const bool goOn = testpieces::ForEachSupplyStep(tester, loop, [&](const testpieces::SupplyStep& step) {
        ORVTableRow row{testpieces::VoltsCell(Tr, step.volts)};
        // The row is added to the table only after this test, so a step that was cut short leaves
        // no half-filled row. A failed step does get its row, and the loop goes on.
        if (!KeepVerdict(check.measure(&row), &passed))
            return false;
        table << row;
        return true;
    });
    // The line after the result lines, where the check has one, goes in front of the table.
    const QString title = check.afterResult != nullptr ? Tr(check.afterResult) : QString();
    return testpieces::FinishWithTables(tester, activity, goOn, passed, 48, {{title, table}});
}

} // namespace

// The request is plain text with fields parted by spaces and a space at the end: frequency -700
// and count 100 give "0 -700 100 ". Nothing is returned; the caller fetches the answer from the
// operation.
void TIVEN_autotester::AutotestActivity::SendInfoRequest(int16_t frequency, uint count)
{
    Tester()->operation->RequestInfo(QStringLiteral("0 ") + QString::number(frequency) + QLatin1Char(' ')
                                     + QString::number(count) + QLatin1Char(' '));
}

// Both readings must lie within 1 % of the magnitude fed. With -700 fed the limit is 7, so
// readings of 705 and 690 give the errors "5.00/-10.00", and the second one fails the point.
TIVEN_autotester::DpsPoint TIVEN_autotester::JudgeDpsPoint(double dps0, double dps1, double fed)
{
    const double magnitude = std::fabs(fed);
    DpsPoint point{Fixed(dps0, 2) + QLatin1Char('/') + Fixed(dps1, 2), QString(), false};
    // At zero the relative limit would be zero too, so the point is failed outright instead of
    // being compared.
    if (magnitude == 0.0) {
        // Nothing was fed to measure against.
        point.errors = QStringLiteral("-/-");
        point.failed = true;
        return point;
    }
    // A missing reading needs no case of its own here: NaN minus the magnitude stays NaN, and
    // Fixed shows it as "-".
    point.errors = Fixed(dps0 - magnitude, 2) + QLatin1Char('/') + Fixed(dps1 - magnitude, 2);
    double worst = 0.0;
    for (double reading : {dps0, dps1}) {
        const double deviation = std::isnan(reading) ? kNoValue : std::fabs(std::fabs(reading) - magnitude);
        // NaN is tested explicitly because a comparison with it is false, which would let a failed
        // reading through.
        if (std::isnan(deviation) || deviation > 0.01 * magnitude) {
            point.failed = true;
            // worst collects only deviations beyond the limit and feeds the debug output; the
            // verdict rests on point.failed alone.
            if (!std::isnan(deviation) && deviation > worst)
                worst = deviation;
        }
    }
    if (point.failed) {
        qDebug() << "FreqRead" << (std::isnan(dps0) || std::isnan(dps1) ? kNoValue : magnitude + worst);
        qDebug() << "FreqFed" << magnitude;
    }
    return point;
}

// ---- current sensor inputs ----

bool TIVEN_autotester::TTestCurrent::Run()
{
    TIVEN_autotester* tester = Tester();
    struct SensorGroup {
        // first and last are inclusive and count inputs from 0, one below the channel numbers in
        // the texts: 0 to 2 are channels 1 to 3, and 3 is channel 4. The index is also what
        // SetTestParameters gets as its second argument.
        uint first;
        uint last;
        const char* socket;
        const char* measuredHeader;
        const char* channels;
    };
    const SensorGroup groups[2] = {
        {0, 2, QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M1(XP6) to X1 "), QT_TRANSLATE_NOOP("TIVEN_autotester", "Currents measured (Ch.1/Ch.2/Ch.3)"),
         " 1, 2, 3"},
        {3, 3, QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M1(XP4) to X2 "), QT_TRANSLATE_NOOP("TIVEN_autotester", "Currents measured (Ch.4)"), " 4"},
    };
    // Taken once, so that the groups measured and the tables reported at the end agree even if the
    // option changes during the run.
    const bool both = tester->testBothCurrentSensors.selected;
    ORVTable tables[2];
    bool passed = true;
    for (int g = 0; g < (both ? 2 : 1); ++g) {
        const SensorGroup& group = groups[g];
        tables[g] << ORVTableRow{Tr("Input voltage"), Tr("Currents fed"), Tr(group.measuredHeader), Tr("Errors"),
                                 Tr("Result")};
        tester->PromptSocket(group.socket);
        const bool goOn = testpieces::ForEachSupplyStep(
            tester, Loop(tester, 5000, false), [&](const testpieces::SupplyStep& step) {
                // readings[input][current]; no value where the reading failed.
                double readings[3][5];
                // One input goes through all five currents before the next is selected. The
                // results are kept until the whole step is measured, because the table cells are
                // ordered by current and not by input.
                for (uint input = group.first; input <= group.last; ++input) {
                    for (int i = 0; i < 5; ++i) {
                        if (tester->IsCancelled())
                            return false;
                        tester->currentFed = kLoopCurrents[i];
                        tester->currentLoadIndex = 0;
                        tester->SetTestParameters(1, input);
                        if (!tester->Sleep(2000))
                            return false;
                        const bool read = tester->ReadTestValues();
                        // The index is relative to the group, as the array has three rows: input 3
                        // of the second group is stored in row 0.
                        readings[input - group.first][i] = Reading(read, tester->currentMeasured);
                    }
                }
                QString fed;
                QString measured;
                QString errors;
                bool stepPassed = true;
                for (int i = 0; i < 5; ++i) {
                    fed += G6(kLoopCurrents[i]) + QStringLiteral("; ");
                    // The error cell shows one value per current, the largest deviation among the
                    // group's channels. Once a reading is missing the value stays NaN for that
                    // current, whatever the other channels read.
                    double largest = 0.0;
                    for (uint input = 0; input <= group.last - group.first; ++input) {
                        const double reading = readings[input][i];
                        measured += Fixed(reading, 1) + QLatin1Char('/');
                        // A failed reading is no reading: the point fails.
                        largest = std::isnan(reading) || std::isnan(largest)
                                      ? kNoValue
                                      : std::max(largest, std::fabs(reading - kLoopCurrents[i]));
                    }
                    measured += QStringLiteral("; ");
                    errors += Fixed(largest, 1) + QStringLiteral("; ");
                    // At 12 mA fed, a reading of 12.1 gives 0.1 / 20 = 0.005 and passes, while
                    // 12.3 gives 0.015 and fails the step.
                    if (std::isnan(largest) || largest / kLoopFullScale > kLoopErrorLimit)
                        stepPassed = false;
                }
                passed = passed && stepPassed;
                tables[g] << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), fed, measured, errors,
                                         stepPassed ? Tr("Passed") : Tr("Failed")};
                // The supply loop was created with stepProgress false, and progress is set here
                // instead, since it depends on the group as well as on the step.
                TwoPartProgress(tester, step.number, g);
                return true;
            });
        // A cancel in either group leaves at once, without a report of the tables gathered so far.
        if (!goOn)
            return false;
    }
    // A single group is reported as one table without a title; the titles with the channel numbers
    // are needed only to tell two tables apart.
    if (!both)
        return testpieces::FinishWithTable(tester, this, true, passed, 48, tables[0]);
    QList<testpieces::TitledTable> titled;
    for (int g = 0; g < 2; ++g)
        titled.append({Tr("Testing channels") + QLatin1String(groups[g].channels), tables[g]});
    return testpieces::FinishWithTables(tester, this, true, passed, 48, titled);
}

// ---- fuel sensor inputs ----

bool TIVEN_autotester::TTestFuelSensors::Run()
{
    TIVEN_autotester* tester = Tester();
    const uint sensorGroups[2] = {GroupFuel1, GroupFuel2};
    const char* const sockets[2] = {" X9", " X10"};
    ORVTable tables[2];
    bool passed = true;
    // One prompt covers both sockets, so the second sensor is measured without asking the operator
    // again.
    tester->PromptSocket(QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M1(XS2) to X9, TIVEN-M1(XS3) to X10 "));
    // Gives "9 (8..13) volt", with the unit translated; the text is the same in each row, so it is
    // built once.
    const QString expected = G6(kFuelVolts) + QStringLiteral(" (") + G6(kFuelMin) + QStringLiteral("..")
                             + G6(kFuelMax) + QStringLiteral(")") + Tr(" volt");
    for (int s = 0; s < 2; ++s) {
        tables[s] << ORVTableRow{Tr("Input voltage"), Tr("Expected value"), Tr("Actual value"), Tr("Error"),
                                 Tr("Connection status"), Tr("Result")};
        // Each sensor runs through the whole set of supply steps before the other starts, and
        // fills its own table.
        const bool goOn = testpieces::ForEachSupplyStep(
            tester, Loop(tester, 5000, false), [&](const testpieces::SupplyStep& step) {
                tester->fuelLoadIndex = 0;
                tester->SetTestParameters(1, sensorGroups[s]);
                if (!tester->Sleep(5000))
                    return false;
                const bool read = tester->ReadTestValues();
                const double volts = tester->fuelSupplyVoltage;
                // A failed reading is shown as offline, whatever state the tester still holds in
                // fuelConnected.
                const bool online = read && tester->fuelConnected;
                // The range decides, both limits included, and not the error column, which is
                // counted from 9 V: 12.5 V shows an error of 3.5 and still passes.
                const bool rowPassed = read && online && volts >= kFuelMin && volts <= kFuelMax;
                passed = passed && rowPassed;
                tables[s] << ORVTableRow{testpieces::VoltsCell(Tr, step.volts), expected,
                                         read ? G6(volts) + Tr(" volt") : QStringLiteral("-"),
                                         read ? G6(volts - kFuelVolts) + Tr(" volt") : QStringLiteral("-"),
                                         online ? Tr("Online") : Tr("Offline"), rowPassed ? Tr("Passed") : Tr("Failed")};
                TwoPartProgress(tester, step.number, s);
                return true;
            });
        if (!goOn)
            return false;
    }
    QList<testpieces::TitledTable> titled;
    for (int s = 0; s < 2; ++s)
        titled.append({Tr("Testing socket") + QLatin1String(sockets[s]), tables[s]});
    return testpieces::FinishWithTables(tester, this, true, passed, 48, titled);
}

// ---- DPS pulse inputs ----

bool TIVEN_autotester::TTestDPS::Run()
{
    TIVEN_autotester* tester = Tester();
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"),        Tr("Frequecies fed in"), Tr("Measured frequencies"),
                               Tr("Errors"), Tr("Pulse counter test"), Tr("Result")};
    check.socket = QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M1(XS5) to X3 ");
    check.settleMs = 5000;
    check.cancelBeforeStep = true;
    // Measures the six frequencies in two stages each: first the frequency readings with the
    // generator on, then a pulse count requested separately. A failed point does not stop the
    // loop, so the row shows all six.
    check.measure = [this, tester](ORVTableRow* row) {
        // The two stages are judged apart because the pulse counter has a column of its own; the
        // last column needs both to pass.
        bool pulsesPassed = true;
        bool frequencyPassed = true;
        QString fed;
        QString measured;
        QString errors;
        for (int frequency : kDpsFrequencies) {
            if (tester->IsCancelled())
                return Verdict::CutShort;
            tester->dpsOn = 1;
            tester->dpsFrequency = static_cast<int16_t>(frequency);
            tester->SetTestParameters(1, GroupDps);
            // The 10 Hz points, in both directions, get twice the wait of the faster ones.
            if (!tester->Sleep(std::abs(frequency) <= 10 ? 10000 : 5000))
                return Verdict::CutShort;
            const bool read = tester->ReadTestValues();
            // The readings are copied out here because the tester's values are read again below,
            // after the generator has been switched off.
            const double dps0 = Reading(read, tester->dps0Frequency);
            const double dps1 = Reading(read, tester->dps1Frequency);

            // The continuous signal is stopped and given time to end before the pulse request.
            // dpsFrequency keeps its value, as the request uses it.
            tester->dpsOn = 0;
            tester->SetTestParameters(1, GroupDps);
            if (!tester->Sleep(500))
                return Verdict::CutShort;
            tester->ReadTestValues();

            // The counts of this request only: an answer left from before is no answer. A request that
            // failed failed on the unit's bus; a stand module's error has left the test already.
            OperationORV* operation = tester->operation;
            // Taking the error drops one left from earlier, so that the check after the request
            // sees only this request's own. It has to come before the request is sent, as does
            // blanking the answer.
            operation->TakeHandlerError();
            operation->SetAnswerText(QString());
            SendInfoRequest(tester->dpsFrequency, kDpsPulses);
            const bool requestFailed = operation->TakeHandlerError() != nullptr;
            const QString answer = operation->GetAnswerText();
            qDebug() << "Request DPS values" << answer;
            const QStringList words = answer.split(QLatin1Char(' '));
            // The counts are the second and third words. A missing word is read as an empty string
            // and gives 0, which is out of tolerance, so a short or empty answer fails by itself.
            const uint count0 = words.value(1).toUInt(nullptr, 10);
            const uint count1 = words.value(2).toUInt(nullptr, 10);
            // The smaller value is subtracted from the larger because the counts are unsigned: 97
            // taken minus 100 would wrap to a huge number. 98 and 102 differ by 2 and pass, 97 and
            // 103 do not.
            auto off = [](uint count) { return (count > kDpsPulses ? count - kDpsPulses : kDpsPulses - count) > kDpsPulseTolerance; };
            if (requestFailed || off(count0) || off(count1)) {
                qDebug() << "cnt0, cnt1" << count0 << count1;
                pulsesPassed = false;
            }

            const DpsPoint point = JudgeDpsPoint(dps0, dps1, frequency);
            fed += G6(frequency) + QStringLiteral("; ");
            measured += point.measured + QStringLiteral("; ");
            errors += point.errors + QStringLiteral("; ");
            if (point.failed)
                frequencyPassed = false;
        }
        *row << fed << measured << errors << (pulsesPassed ? Tr("Passed") : Tr("Failed"))
             << (pulsesPassed && frequencyPassed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(pulsesPassed && frequencyPassed);
    };
    return RunTableCheck(this, check);
}

// ---- sine frequency input ----

bool TIVEN_autotester::TTestSinFrequency::Run()
{
    TIVEN_autotester* tester = Tester();
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"), Tr("Frequecies fed in"), Tr("Measured frequencies"), Tr("Errors"),
                               Tr("Result")};
    check.socket = QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M1(XS7) to X6 ");
    check.settleMs = 5000;
    check.cancelBeforeStep = false;
    // Takes three readings per amplitude and then judges them together. A cut leaves before the
    // row is extended, so the frame gets either a complete set of cells or none.
    check.measure = [tester](ORVTableRow* row) {
        bool stepPassed = true;
        QString fed;
        QString measured;
        QString errors;
        for (int amplitude : kSineAmplitudes) {
            fed += G6(amplitude) + Tr(" V: ");
            double readings[3];
            for (int i = 0; i < 3; ++i) {
                // Checked at each point, as a step is nine points long and a cancel should not
                // have to wait for the next supply step.
                if (tester->IsCancelled())
                    return Verdict::CutShort;
                tester->sinAmplitude = amplitude;
                tester->sinFrequency = kSineFrequencies[i];
                tester->SetTestParameters(1, GroupSine);
                if (!tester->Sleep(5000))
                    return Verdict::CutShort;
                const bool read = tester->ReadTestValues();
                readings[i] = Reading(read, tester->sinMeasuredFrequency);
            }
            for (int i = 0; i < 3; ++i) {
                const double error = readings[i] - kSineFrequencies[i];
                // The third value ends with a line break, so each amplitude has its own line, and
                // the lines of the three cells correspond.
                const QString separator = i < 2 ? QStringLiteral("; ") : kBreak;
                fed += G6(kSineFrequencies[i]) + separator;
                measured += Fixed(readings[i], 1) + separator;
                errors += Fixed(error, 1) + separator;
                // The limit is a fixed 1 Hz at all three frequencies: 20.8 passes for 20, and 51.2
                // fails for 50. A failed reading makes error NaN, which needs its own test.
                if (std::isnan(error) || std::fabs(error) > 1.0)
                    stepPassed = false;
            }
        }
        *row << fed << measured << errors << (stepPassed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(stepPassed);
    };
    return RunTableCheck(this, check);
}

// ---- inductive sensor input ----

bool TIVEN_autotester::TTestLdatVoltageLevel::Run()
{
    TIVEN_autotester* tester = Tester();
    // The option selects the voltages and frequencies for the whole run. The reference is to a
    // constant of the file, so it stays valid while measure uses it.
    const LdatSet& set = tester->testLdatVoltageHiLevel.selected ? kLdatHigh : kLdatLow;
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"), Tr("Voltages fed in"), Tr("Measured voltages"), Tr("Errors"),
                               Tr("Result")};
    check.socket = QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M1(XS7) to X6 ");
    check.settleMs = 10000;
    check.cancelBeforeStep = false;
    check.measure = [tester, &set](ORVTableRow* row) {
        bool stepPassed = true;
        // A quarter of the largest voltage in the set, applied to its smaller voltages as well:
        // 0.1 V for the low set and 4.25 V for the high one. With 0.4 V fed, a reading of 0.35
        // passes and 0.55 fails.
        const double allowance = 0.25 * set.volts[2];
        QString fed;
        QString measured;
        QString errors;
        // Frequency is the outer loop here, so a line in the cells is one frequency with its three
        // voltages, for example "5 Hz: 0.1; 0.2; 0.4".
        for (int frequency : set.frequencies) {
            fed += QString::number(frequency) + Tr(" Hz: ");
            double readings[3];
            for (int i = 0; i < 3; ++i) {
                if (tester->IsCancelled())
                    return Verdict::CutShort;
                tester->ldatAmplitude = set.volts[i];
                tester->ldatFrequency = frequency;
                tester->SetTestParameters(1, tester->testLdatVoltageHiLevel.selected ? GroupLdatHigh : GroupLdatLow);
                if (!tester->Sleep(5000))
                    return Verdict::CutShort;
                const bool read = tester->ReadTestValues();
                readings[i] = Reading(read, tester->ldatMeasured);
            }
            for (int i = 0; i < 3; ++i) {
                const double error = readings[i] - set.volts[i];
                const QString separator = i < 2 ? QStringLiteral("; ") : kBreak;
                fed += G6(set.volts[i]) + separator;
                measured += Fixed(readings[i], 2) + separator;
                errors += Fixed(error, 2) + separator;
                if (std::isnan(error) || std::fabs(error) > allowance)
                    stepPassed = false;
            }
        }
        *row << fed << measured << errors << (stepPassed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(stepPassed);
    };
    return RunTableCheck(this, check);
}

// ---- analog control channels ----

bool TIVEN_autotester::TTestAnalogInOut::Run()
{
    TIVEN_autotester* tester = Tester();
    TableCheck check;
    check.header = ORVTableRow{Tr("Input voltage"), Tr("Voltages fed in (Channel 1 / Channel 2)"),
                               Tr("Measured voltages (Channel 1 / Channel 2)"), Tr("Errors (Channel 1 / Channel 2)"),
                               Tr("Result")};
    check.socket = QT_TRANSLATE_NOOP("TIVEN_autotester", " TIVEN-M3(TIVEN X5-2) to X5 ");
    check.settleMs = 15000;
    check.cancelBeforeStep = false;
    check.afterResult = QT_TRANSLATE_NOOP("TIVEN_autotester", "Testing analog outputs");
    check.measure = [tester](ORVTableRow* row) {
        bool stepPassed = true;
        double readings[2][6];
        for (int k = 0; k < 6; ++k) {
            // Both channels are set before one common send, so six waits cover twelve points.
            // Cancelling is noticed through Sleep.
            tester->analogVoltage1 = kAnalog1[k];
            tester->analogVoltage2 = kAnalog2[k];
            tester->SetTestParameters(1, GroupAnalog);
            if (!tester->Sleep(5000))
                return Verdict::CutShort;
            const bool read = tester->ReadTestValues();
            // Channel 1 comes back in element 1 of analogInputs and channel 2 in element 4; the
            // rows of readings follow the order of fedVolts below.
            readings[0][k] = Reading(read, tester->analogInputs[1]);
            readings[1][k] = Reading(read, tester->analogInputs[4]);
        }
        const double* const fedVolts[2] = {kAnalog1, kAnalog2};
        QStringList cells[3];
        for (int channel = 0; channel < 2; ++channel) {
            // Two percent of the channel's highest voltage, used at all of its points: 0.9 V for
            // channel 1 with 45 V, 0.5 V for channel 2 with 25 V.
            const double allowance = 0.02 * fedVolts[channel][5];
            QStringList channelCells[3];
            for (int k = 0; k < 6; ++k) {
                const double fed = fedVolts[channel][k];
                // The sign is the reverse of the other tests here, fed minus measured: a reading
                // of 9.6 at 10 V shows 0.4. The verdict uses the absolute value and is not
                // affected.
                const double error = fed - readings[channel][k];
                channelCells[0] << G6(fed);
                channelCells[1] << Fixed(readings[channel][k], 1);
                channelCells[2] << Fixed(error, 1);
                if (std::isnan(error) || std::fabs(error) > allowance)
                    stepPassed = false;
            }
            // The lists are indexed by column, in the order fed, measured, error. Each channel
            // adds one joined string to each column, so a cell ends up with two parts.
            for (int c = 0; c < 3; ++c)
                cells[c] << channelCells[c].join(QLatin1Char(' '));
        }
        // Puts the slash on a line of its own between the channels, matching the "Channel 1 /
        // Channel 2" of the headers.
        const QString between = kBreak + QLatin1Char('/') + kBreak;
        for (const QStringList& cell : cells)
            *row << cell.join(between);
        *row << (stepPassed ? Tr("Passed") : Tr("Failed"));
        return VerdictOf(stepPassed);
    };
    return RunTableCheck(this, check);
}
