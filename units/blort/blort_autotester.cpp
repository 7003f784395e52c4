/*
 * Builds the test list of a BLORT unit and serves as the line source of its input lines test. The
 * device type fills the line table in the constructor, and the test reads kinds, full scales and
 * readings from it through the private InputLinesUnit side. A stimulus is kept in two fields and
 * sent as one parameter text; a reading comes back as an answer text, scaled into values by the
 * same table.
 */
#include "units/blort/blort_autotester.h"

#include "framework/testpieces.h"
#include "operations/operationorv.h"

#include <QCoreApplication>


namespace {

const testpieces::Texts Tr{"BLORT_autotester"};

const testpieces::PowerTestRow kPowerRow{{10.0, 196.0}};

constexpr int kShuntFullScale = 75;

// Three stimuli; tolerances as a share of the line's full scale; readings with two digits.
const InputLinesTestRow kInputLinesRow{{{12, 20}, {35, 50}, {50, 70}}, 0.05, 0.2, 'g', 2, false};

} // namespace

// The tests take the address of testInputVoltageRange before that member is constructed, since it
// is declared last. Their constructors may keep the address but must not read through it.
BLORT_autotester::BLORT_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BLORT_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BLORT_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputLines(this, this, Tr, kInputLinesRow, &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BLORT_autotester", "Input voltage range check."))
{
    // lineCount goes into the input lines entry below, so the table must be filled before the list
    // is built.
    LoadInputLineTable();
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    testpieces::ListActivities(this, Tr, {
        {&testInputLines, QT_TRANSLATE_NOOP("BLORT_autotester", "Input lines test."), lineCount != 0},
    });
    activities << &testInputVoltageRange;
}

BLORT_autotester::~BLORT_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BLORT_autotester::LoadInputLineTable()
{
    // Cleared first, so that a type without a table returns with no kinds and MeasuredLines gives
    // 0.
    lineCount = 0;
    std::fill(std::begin(type), std::end(type), LineNone);
    std::fill(std::begin(nominal), std::end(nominal), 0);
    int volts = 0;
    if (deviceType == QLatin1String("BLORT1"))
        volts = 197;
    else if (deviceType == QLatin1String("BLORT2"))
        volts = 400;
    else
        return;
    // For BLORT2 the full scales become 400, 400, 75, 75, 75.
    for (int k = 0; k < kLines; ++k) {
        type[k] = k < 2 ? LineVoltage : LineShunt;
        nominal[k] = k < 2 ? volts : kShuntFullScale;
    }
    lineCount = kLines;
}

int BLORT_autotester::MeasuredLines() const
{
    // The bound is tested before the array: with all five lines in use the loop ends at 5 without
    // reading type[5].
    int count = 0;
    while (count < kLines && type[count] != LineNone)
        ++count;
    return count;
}

void BLORT_autotester::ReadTestValues()
{
    // A read that fails leaves no fields, never the codes of the previous read.
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    ScaleLineReadings(operation->GetAnswerText(), kLines, type, nominal, values);
}

void BLORT_autotester::SetTestParameters()
{
    operation->SetParameters(QString::number(stimulusType) + QLatin1Char(' ') + QString::number(stimulusLevel));
}

void BLORT_autotester::ClearTestParameters()
{
    // Changes the fields only; nothing reaches the stand until SetTestParameters is called.
    stimulusType = 0;
    stimulusLevel = 0;
}

void BLORT_autotester::Stimulate(InputLineType kind, unsigned level)
{
    stimulusType = static_cast<unsigned>(kind);
    stimulusLevel = level;
    SetTestParameters();
}
