/*
 * Checks the input lines of a BPALOR unit by applying known input and shunt voltages and comparing
 * the unit's own readings with them. The constructor picks the line table from the device type,
 * which decides what is measured and how codes are scaled. TTestInputLines::Run then walks the
 * supply voltages, and at each one MeasureStep sets a stimulus through the tester's shared fields,
 * reads the values back and clears the pass flag of a line that is off. A cancelled wait leaves
 * the test at once, without a summary.
 */
#include "units/bpalor/bpalor_autotester.h"

#include "framework/testpieces.h"
#include "operations/operationorv.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

const testpieces::Texts Tr{"BPALOR_autotester"};

const testpieces::PowerTestRow kPowerRow{{10.0, 196.0}};

// The unit's readings settle this long after a supply or stimulus change.
constexpr uint32_t kSettleMs = 5000;
// A line passes while its reading lies within this share of the stimulus.
constexpr double kTolerance = 0.5;

// The shunt value is signed because the negative steps reverse its polarity; the input voltage
// stays positive in both lists.
struct Stimulus {
    int shuntMillivolts;
    unsigned inputVolts;
};
// Each pair is applied together, so one step checks voltage lines and shunt lines at once. The
// first pair means 20 mV on the shunt with 12 V on the input.
constexpr Stimulus kPositiveSteps[] = {{20, 12}, {40, 60}, {70, 110}};
constexpr Stimulus kNegativeSteps[] = {{-20, 12}, {-40, 60}, {-70, 110}};

// Three significant digits, not three decimals: 12.345 becomes "12.3" and 110 stays "110".
QString G3(double value)
{
    return QString::number(value, 'g', 3);
}

} // namespace

// testCan receives the address of testInputVoltageRange before that member is constructed, since
// members are built in the order of their declaration.
BPALOR_autotester::BPALOR_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BPALOR_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BPALOR_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BPALOR_autotester", "Input voltage range check."))
{
    // Must come before the activity list is built, because the entry of the input lines test
    // depends on lineTable.lineCount.
    LoadInputLineTable();
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    testpieces::ListActivities(this, Tr, {
        {&testInputLines, QT_TRANSLATE_NOOP("BPALOR_autotester", "Input lines test."), lineTable.lineCount != 0},
    });
    // This entry serves as an option: its selected flag is read by TTestInputLines::Run to decide
    // on the 46 V and 51 V stages.
    activities << &testInputVoltageRange;
}

BPALOR_autotester::~BPALOR_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BPALOR_autotester::LoadInputLineTable()
{
    // The first run of decimal digits, Unicode digits included, as the model number.
    int start = 0;
    // Skips the letters before the number. A type without digits runs to the end, gives an empty
    // string and so ends as model 0.
    while (start < deviceType.size() && !deviceType[start].isDigit())
        ++start;
    int end = start;
    while (end < deviceType.size() && deviceType[end].isDigit())
        ++end;
    // Only the first run counts: a type such as "BPALOR-12M3" gives "12".
    const QString digits = deviceType.mid(start, end - start);
    QString latin;
    for (const QChar c : digits)
        latin += QChar(QLatin1Char('0').unicode() + c.digitValue());
    bool ok = false;
    // The conversion fails on an empty string and on a number too large for uint; both are looked
    // up as model 0.
    const uint model = latin.toUInt(&ok, 10);
    lineTable = InputLineTableForModel(ok ? model : 0);
}

int BPALOR_autotester::MeasuredLines() const
{
    // The count stops at the first LineNone even when later lines have a kind: with lineCount 4
    // and the kinds voltage, shunt, none, current the result is 2. The test loops can therefore
    // index from 0 without gaps.
    int count = 0;
    while (count < lineTable.lineCount && lineTable.lines[static_cast<size_t>(count)].type != LineNone)
        ++count;
    return count;
}

void BPALOR_autotester::ReadTestValues()
{
    // A read that fails leaves no fields, never the codes of the previous read.
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    const QStringList fields = testpieces::CompleteFields(operation->GetAnswerText());
    for (int k = 0; k < lineTable.lineCount; ++k) {
        const InputLine& line = lineTable.lines[static_cast<size_t>(k)];
        // A missing or unreadable field counts as code 0, so the line still gets a fresh value.
        // The cast keeps the low 16 bits.
        const quint16 code = k < fields.size() ? static_cast<quint16>(fields[k].toUInt(nullptr, 10)) : 0;
        switch (line.type) {
        // Voltage codes are unsigned with full scale at 65535: with a nominal of 100, code 32768
        // gives about 50.
        case LineVoltage: values[k] = code * double(line.nominal) / 65535; break;
        case LineCurrent:
        // Current and shunt codes are two's complement with full scale at 32767. Code 65436
        // becomes -100, which with a nominal of 75 gives about -0.23. Without the signed cast the
        // negative steps would read as large positive values.
        case LineShunt: values[k] = static_cast<qint16>(code) * double(line.nominal) / 32767; break;
        case LineNone: values[k] = 0; break;
        }
    }
}

void BPALOR_autotester::SetTestParameters()
{
    // The input voltage goes first and the shunt second, the reverse of the order in Stimulus: the
    // step {20, 12} is sent as "12 20".
    operation->SetParameters(QString::number(inputVoltage) + QLatin1Char(' ') + QString::number(shuntVoltage));
}

void BPALOR_autotester::ClearTestParameters()
{
    // Changes the fields alone; nothing is passed to the operation until SetTestParameters runs.
    inputVoltage = 0;
    shuntVoltage = 0;
}

// Takes two readings, one at rest and one under the stimulus, and judges their difference, so a
// constant offset of a line does not count against it. It waits twice for the readings to settle,
// about 10 seconds a step. The caller owns the table and the flags; the flags are only ever
// cleared here, so a line that fails one step stays failed for the stage.
Verdict BPALOR_autotester::TTestInputLines::MeasureStep(int shuntMillivolts, unsigned inputVolts, ORVTable& table,
                                                        bool passed[kLines])
{
    auto* tester = static_cast<BPALOR_autotester*>(owner);
    qDebug() << "Shunt volt" << shuntMillivolts << "Inp voltage" << inputVolts;
    const int lines = tester->MeasuredLines();
    auto line = [tester](int k) -> const InputLine& { return tester->lineTable.lines[static_cast<size_t>(k)]; };

    // What each line reads with the stimulus at rest is taken off its reading under the stimulus.
    tester->inputVoltage = 0;
    // Both fields must be zero before SetTestParameters, since they still hold the stimulus of the
    // previous step.
    tester->shuntVoltage = 0;
    tester->SetTestParameters();
    if (!tester->Sleep(kSettleMs))
        return Verdict::CutShort;
    tester->ReadTestValues();
    // The baseline carries the same coefficient as the later reading, so the two can be subtracted
    // directly.
    double baseline[kLines] = {};
    for (int k = 0; k < lines; ++k)
        baseline[k] = tester->values[k] * line(k).coefficient;

    tester->inputVoltage = inputVolts;
    tester->shuntVoltage = shuntMillivolts;
    tester->SetTestParameters();
    if (!tester->Sleep(kSettleMs))
        return Verdict::CutShort;

    ORVTableRow expected{Tr("Expected value")};
    // Lines other than voltage lines are compared in millivolts, current lines included, so their
    // coefficient has to bring the reading to the shunt's millivolts.
    for (int k = 0; k < lines; ++k)
        expected << (line(k).type == LineVoltage ? G3(inputVolts) + Tr(" V") : G3(shuntMillivolts) + Tr(" mV"));
    table << expected;
    qDebug() << "Set'cha, conversion:" << tester->lineTable.lines[1].coefficient;

    tester->ReadTestValues();
    qDebug() << "Got'cha: " << tester->values[1];
    ORVTableRow actual{Tr("Actual value")};
    bool stepPassed = true;
    for (int k = 0; k < lines; ++k) {
        const bool voltage = line(k).type == LineVoltage;
        // With a baseline of 0.4 and a reading of 20.9 under 20 mV the value is 20.5, a deviation
        // of 0.025.
        const double value = tester->values[k] * line(k).coefficient - baseline[k];
        const double wanted = voltage ? double(inputVolts) : double(shuntMillivolts);
        actual << G3(value) + (voltage ? Tr(" V") : Tr(" mV"));
        // The sign matters: a reading of 20 against a wanted -20 deviates by 40 / 20 = 2 and
        // fails. For 20 mV the accepted range is 10 to 30 mV, limits included. A wanted value of
        // zero fails before the division, as no relative deviation exists for it.
        if (wanted == 0.0 || std::fabs(value - wanted) / std::fabs(wanted) > kTolerance) {
            passed[k] = false;
            stepPassed = false;
        }
    }
    table << actual;
    return VerdictOf(stepPassed);
}

// Returns false when cancelled, leaving status unset and the summary unreported, and true once a
// verdict exists, whether passed or failed. Each stage waits at least 70 seconds: 5 after the
// supply change, six steps of 10, and 5 between the two polarities.
bool BPALOR_autotester::TTestInputLines::Run()
{
    auto* tester = static_cast<BPALOR_autotester*>(owner);
    const int lines = tester->MeasuredLines();
    bool testPassed = true;
    // The nominal 48 V comes last and is not optional, so a completed run leaves the supply at 48
    // V whichever stages were selected.
    static constexpr int kStageVolts[] = {46, 51, 48};
    for (int stage = 1; stage <= 3; ++stage) {
        if (stage != 3 && !tester->testInputVoltageRange.selected)
            continue;
        const int volts = kStageVolts[stage - 1];
        tester->operation->SetVoltage(volts);
        if (!tester->Sleep(kSettleMs))
            return false;
        tester->AddStatus(Tr("Test at supply voltage of ") + QString::number(volts) + Tr(" volt")
                                               + QStringLiteral("."),
                                           true);
        ORVTable table;
        ORVTableRow header{Tr("Input")};
        for (int k = 1; k <= lines; ++k)
            header << QString::number(k);
        table << header;
        if (tester->IsCancelled())
            return false;

        // The flags start afresh for each supply voltage, so a failure at 46 V does not mark the
        // line as failed in the 48 V table.
        bool passed[kLines];
        std::fill(std::begin(passed), std::end(passed), true);
        // A step that a cancel cut short gives no table and no verdict.
        bool stagePassed = true;
        for (const Stimulus& step : kPositiveSteps) {
            if (!KeepVerdict(MeasureStep(step.shuntMillivolts, step.inputVolts, table, passed), &stagePassed))
                return false;
        }
        // No parameters are sent here, so the last positive stimulus, 110 V and 70 mV, stays
        // applied during this wait. The return to zero is made by the next MeasureStep.
        if (!tester->Sleep(kSettleMs))
            return false;
        for (const Stimulus& step : kNegativeSteps) {
            if (!KeepVerdict(MeasureStep(step.shuntMillivolts, step.inputVolts, table, passed), &stagePassed))
                return false;
        }

        ORVTableRow result{Tr("Result")};
        for (int k = 0; k < lines; ++k)
            result << (passed[k] ? Tr("Passed") : Tr("Failed"));
        table << result;
        tester->AddLine(Tr("Tolerance: ") + QStringLiteral("50%."));
        tester->ReportResult(stagePassed, volts, true);
        tester->AddTable(table);
        // Gives 33, 66 and 99 after the three stages; with the range option off it goes straight
        // to 99.
        tester->subProgress = static_cast<uint>(33 * stage);
        tester->RefreshProgress();
        testPassed = testPassed && stagePassed;
    }
    // One failed stage fails the whole test, although the later stages are still measured and
    // reported.
    status = testPassed ? 0 : 1;
    tester->ReportTestSummary(testPassed);
    return true;
}
