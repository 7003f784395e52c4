/*
 * Builds the list of tests a BKIMO run goes through and turns one values text of the unit into
 * plain members. The constructor fixes the order power, CAN, range option. ReadTestValues fetches
 * a text through the operation and hands it to ParseValues.
 */
#include "units/bkimo/bkimo_autotester.h"

#include "framework/testpieces.h"
#include "operations/operationorv.h"
#include "units/common/splitfields.h"

#include <QCoreApplication>

namespace {

const testpieces::Texts Tr{"BKIMO_autotester"};

const testpieces::PowerTestRow kPowerRow{{10.0, 196.0}};

} // namespace

// The CAN test receives the address of the range option before that member is constructed, as
// members are built in declaration order; the pointer may be stored there but not yet used.
BKIMO_autotester::BKIMO_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BKIMO_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BKIMO_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BKIMO_autotester", "Input voltage range check."))
{
    activities.clear();
    activities << &testPowerConsumption << &testCan << &testInputVoltageRange;
}

BKIMO_autotester::~BKIMO_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}

void BKIMO_autotester::ReadTestValues()
{
    operation->GetTestValues();
    ParseValues(operation->GetAnswerText());
}

void BKIMO_autotester::ParseValues(const QString& text)
{
    const QStringList fields = testpieces::CompleteFields(text);
    if (fields.size() > 0)
        measuredValue = fields.at(0).toDouble();
    if (fields.size() > 1)
        okFlag = fields.at(1) == QLatin1String("OK");
    if (fields.size() > 2)
        SplitThree(fields.at(2), QLatin1Char(':'), &colonNumbers[0], &colonNumbers[1], &colonNumbers[2]);
    if (fields.size() > 3)
        SplitThree(fields.at(3), QLatin1Char('/'), &slashNumbers[0], &slashNumbers[1], &slashNumbers[2]);
}
