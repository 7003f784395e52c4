#include "framework/powertester.h"

#include "operations/operationorv.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("PowerOnly_autotester", text);
}

// General format, 6 significant digits: 12.0 shows as 12, 0.25 A as 250 mA.
QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

// The share of the limit that the reading uses, in whole percent, halves away from zero.
QString Margin(double value, uint limit)
{
    return Number(std::round(value * 100.0 / limit)) + QStringLiteral("%");
}

} // namespace

PowerOnly_autotester::PowerOnly_autotester(const QString& name, const QString& serial, QObject* parent)
    : GenericAutotester(name, serial, parent, QString())
{
    const bool trova = name.startsWith(QLatin1String("TROVA"), Qt::CaseSensitive);
    skipIdentification = true;
    supplyVoltage = trova ? 48 : 0;
    readyDelayMs = trova ? 3000 : 0;
    maxCurrentMa = trova ? 833 : 294;
    maxPowerW = trova ? 40 : 15;

    testPowerConsumption.name = Tr("Power consumption test.");
    testPowerConsumption.owner = this;
    activities << &testPowerConsumption;
}

PowerOnly_autotester::~PowerOnly_autotester()
{
    // The activity is a member of this class: the thread must have ended before it goes.
    if (isRunning())
        Stop();
}

bool PowerOnly_autotester::TTestPowerConsumption::Run()
{
    auto* tester = static_cast<PowerOnly_autotester*>(owner);
    ORVTable table;
    table << ORVTableRow{Tr("Parameter"), Tr("Maximum value"), Tr("Actual value"), Tr("Margin usage"), Tr("Result")};

    tester->operation->SetVoltage(kTestVolts);
    // A cancelled settle wait measures nothing: the run ends without a verdict on this test.
    if (!tester->Sleep(5000))
        return false;

    const double power = tester->GetPowerConsumption();
    const bool powerPassed = tester->maxPowerW >= power;
    table << ORVTableRow{Tr("Power consumption"), QString::number(tester->maxPowerW) + Tr(" Watt"),
                         Number(power) + Tr(" Watt"), Margin(power, tester->maxPowerW),
                         powerPassed ? Tr("Passed") : Tr("Failed")};

    const double current = tester->GetCurrentConsumption() * 1000.0;
    const bool currentPassed = tester->maxCurrentMa >= current;
    table << ORVTableRow{Tr("Current consumption"), QString::number(tester->maxCurrentMa) + Tr(" mA"),
                         Number(current) + Tr(" mA"), Margin(current, tester->maxCurrentMa),
                         currentPassed ? Tr("Passed") : Tr("Failed")};

    const bool passed = powerPassed && currentPassed;
    status = passed ? 0 : 1;
    tester->ReportResult(passed, kTestVolts, true);
    emit tester->TestTableAdded(table);
    return true;
}

GenericAutotester* CreatePowerOnlyAutotester(QString unitName, QString serial)
{
    return new PowerOnly_autotester(unitName, serial, nullptr);
}
