#include "units/bglimc/bglimc_autotester.h"

#include "operations/operationorv.h"

namespace {

const testpieces::Texts Tr{"BGLIMC_autotester"};

const testpieces::PowerTestRow kPowerRow{{10.0, 196.0}};
// As its GLIMB and GLIMD twins, the unit names itself by its catalogue code ("GLIMC1"); its tester
// row puts the stand's "B" in front of that name as of theirs.
const testpieces::CanTestRow kCanRow{500, {}};

// Two stimuli (35 V and 50 mV, then 50 V and 70 mV); a voltage input may be off by 5 % of its
// 197 V, a shunt input by half of its 75 mV; readings with two decimals.
const InputLinesTestRow kInputLinesRow{{{35, 50}, {50, 70}}, 0.05, 0.5, 'f', 2, true};

} // namespace

BGLIMC_autotester::BGLIMC_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BGLIMC_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BGLIMC_autotester", "CAN bus exchange test."), &testInputVoltageRange,
              kCanRow)
    , testInputLines(this, this, Tr, kInputLinesRow, &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BGLIMC_autotester", "Input voltage range check."))
{
    LoadInputLineTable();
    testInputLines.name = Tr(QT_TRANSLATE_NOOP("BGLIMC_autotester", "Input lines test."));
    activities.clear();
    activities << &testPowerConsumption << &testCan;
    if (lineCount != 0)
        activities << &testInputLines;
    activities << &testInputVoltageRange;
}

BGLIMC_autotester::~BGLIMC_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BGLIMC_autotester::LoadInputLineTable()
{
    // Two voltage inputs of 197 V full scale, three shunt inputs of 75 mV.
    for (int k = 0; k < kLines; ++k) {
        lineKind[k] = k < 2 ? LineVoltage : LineShunt;
        lineFullScale[k] = k < 2 ? 197 : 75;
    }
    lineCount = kLines;
}

int BGLIMC_autotester::MeasuredLines() const
{
    int count = 0;
    while (count < lineCount && count < kLines && lineKind[count] != LineNone)
        ++count;
    return count;
}

void BGLIMC_autotester::SetTestParameters()
{
    operation->SetParameters(QString::number(paramGroup) + QLatin1Char(' ') + QString::number(paramValue));
}

void BGLIMC_autotester::ReadTestValues()
{
    // A read that fails leaves no fields: its lines read 0 and fail, instead of passing on the
    // readings of the read before.
    operation->SetAnswerText(QString());
    operation->GetTestValues();
    ScaleLineReadings(operation->GetAnswerText(), kLines, lineKind, lineFullScale, inputValues);
}

void BGLIMC_autotester::Stimulate(InputLineType kind, unsigned level)
{
    paramGroup = static_cast<unsigned>(kind);
    paramValue = level;
    SetTestParameters();
}
