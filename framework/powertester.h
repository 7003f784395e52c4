#pragma once
// The automatic tester of the TROVA units: the unit powered at 51 V, its power and current judged
// against fixed limits in one result table.

#include "framework/autotester.h"
#include "framework/testpieces.h"

class PowerOnly_autotester : public GenericAutotester
{
    Q_OBJECT

public:
    PowerOnly_autotester(const QString& name, const QString& serial, QObject* parent = nullptr);
    ~PowerOnly_autotester() override;

    // The test supply of the measurement, in volts.
    static constexpr int kTestVolts = testpieces::kPowerTestVolts;

    uint maxCurrentMa = 0;
    uint maxPowerW = 0;
    testpieces::PowerTestActivity testPowerConsumption;
};

// The registry's creator of this tester: (unit name, serial-number text), not started, owned by the caller.
GenericAutotester* CreatePowerOnlyAutotester(QString unitName, QString serial);
