#include "framework/powertester.h"

namespace {

const testpieces::Texts Tr{"PowerOnly_autotester"};

bool IsTrova(const QString& name)
{
    return name.startsWith(QLatin1String("TROVA"), Qt::CaseSensitive);
}

// TROVA units draw up to 40 W / 833 mA; the supply settles for 5 s.
testpieces::PowerTestRow PowerRow(const QString& name)
{
    testpieces::PowerTestRow row;
    row.limits = IsTrova(name) ? testpieces::PowerLimits{40, 833} : testpieces::PowerLimits{15, 294};
    row.settleMs = 5000;
    return row;
}

} // namespace

PowerOnly_autotester::PowerOnly_autotester(const QString& name, const QString& serial, QObject* parent)
    : GenericAutotester(name, serial, parent, QString())
    , testPowerConsumption(this, Tr, QT_TRANSLATE_NOOP("PowerOnly_autotester", "Power consumption test."),
                           PowerRow(name))
{
    const bool trova = IsTrova(name);
    skipIdentification = true;
    supplyVoltage = trova ? 48 : 0;
    readyDelayMs = trova ? 3000 : 0;
    maxCurrentMa = static_cast<uint>(testPowerConsumption.row.limits.maxMilliamps);
    maxPowerW = static_cast<uint>(testPowerConsumption.row.limits.maxWatts);
    activities << &testPowerConsumption;
}

PowerOnly_autotester::~PowerOnly_autotester()
{
    // The activity is a member of this class: the thread must have ended before it goes.
    if (isRunning())
        Stop();
}

GenericAutotester* CreatePowerOnlyAutotester(QString unitName, QString serial)
{
    return new PowerOnly_autotester(unitName, serial, nullptr);
}
