/*
 * Sets up the power and CAN tests of the BMERK units and the BZELMA model. The unit type picks the
 * power limits, while one set of supply voltages serves both tests: the power test takes its
 * maximum, the CAN test the whole set.
 */
#include "units/bmerk/bmerk_autotester.h"

#include <QCoreApplication>

namespace {

const testpieces::Texts Tr{"BMERK_autotester"};

// In the order minimum, maximum, normal, so the 9 V in the middle of the range stands last.
const testpieces::SupplyVoltages kVolts{6, 12, 9};

testpieces::PowerTestRow PowerRow(const QString& unitType)
{
    testpieces::PowerTestRow row{BMERK_autotester::LimitsOf(unitType)};
    row.volts = kVolts.max;
    return row;
}

testpieces::CanTestRow CanRow()
{
    testpieces::CanTestRow row;
    row.volts = kVolts;
    return row;
}

} // namespace

testpieces::PowerLimits BMERK_autotester::LimitsOf(const QString& unitType)
{
    // A prefix match: a type that does not begin with BMERK gets the larger limits, whatever its
    // name.
    return unitType.startsWith(QLatin1String("BMERK")) ? testpieces::PowerLimits{2.0, 170.0}
                                                       : testpieces::PowerLimits{8.0, 600.0};
}

// deviceType belongs to the base, which is constructed before the members, so PowerRow can use it
// here.
BMERK_autotester::BMERK_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BMERK_autotester", "Power consumption test."), PowerRow(deviceType))
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BMERK_autotester", "CAN bus exchange test."), &testInputVoltageRange, CanRow())
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BMERK_autotester", "Input voltage range check."))
{
    activities.clear();
    activities << &testPowerConsumption << &testCan << &testInputVoltageRange;
    supplyVoltage = kVolts.normal;
}

BMERK_autotester::~BMERK_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}
