/*
 * Assembles a tester from three ready-made activities: power consumption, CAN exchange and the
 * input voltage range option. The constructor replaces the inherited activity list with these
 * members.
 */
#include "units/bfosk/bfosk_autotester.h"

#include <QCoreApplication>

namespace {

const testpieces::Texts Tr{"BFOSK_autotester"};

} // namespace

const testpieces::PowerTestRow BFOSK_autotester::kPowerRow{{5.0, 98.0}};

// testCan receives the address of testInputVoltageRange before that member is constructed, so it
// may store the pointer but not use it yet.
BFOSK_autotester::BFOSK_autotester(const QString& deviceName, const QString& serial, QObject* parent)
    : GenericAutotester(deviceName, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("BFOSK_autotester", "Power consumption test."), kPowerRow)
    , testCan(this, Tr, QT_TRANSLATE_NOOP("BFOSK_autotester", "CAN bus exchange test."), &testInputVoltageRange)
    , testInputVoltageRange(this, Tr, QT_TRANSLATE_NOOP("BFOSK_autotester", "Input voltage range check."))
{
    activities.clear();
    activities << &testPowerConsumption << &testCan << &testInputVoltageRange;
}

BFOSK_autotester::~BFOSK_autotester()
{
    // The activities are members of this class: the thread must have ended before they go.
    if (isRunning())
        Stop();
}
